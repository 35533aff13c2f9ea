#pragma once
// Whole-file writes that either replace the old file with every byte of the new one or leave the
// old file untouched. The new text goes to a temporary file in the same folder, every write is
// unbuffered and checked, the file is flushed to the disk and closed (each checked), and only
// then renamed over the old one. A failure keeps the old file and gives the system's reason in
// Spanish.
#include <QIODevice>
#include <QString>
#include <functional>

namespace platform {

// Whether the file is flushed to the disk before it replaces the old one. Only a trace that is
// rewritten many times a second and worthless after a crash is written without.
enum class Durability { Synced, Unsynced };

class AtomicFile : public QIODevice {
 public:
  explicit AtomicFile(const QString& path, Durability durability = Durability::Synced);
  ~AtomicFile() override;  // a file that was not committed is removed, the old one kept

  // Creates the temporary file beside the target. The mode must be WriteOnly. A target this
  // program holds open (the log database) is refused, as a file in use (ETXTBSY).
  bool open(OpenMode mode = WriteOnly) override;
  // Flushes, closes and renames over the target. False (old file kept) after any earlier failure.
  bool commit();
  // Drops the temporary file; the old file stays as it was.
  void cancel();

  const QString& path() const { return path_; }
  // The reason of the first failure (also errorString()), empty while all went well.
  QString reason() const { return errorString(); }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override;

 private:
  bool fail(int errnum);
  void removeTemporary();

  QString path_;
  QString target_;  // the path with its chain of symbolic links resolved: the links are kept, the file replaced
  QString temporary_;
  Durability durability_;
  int fd_ = -1;
  int loopError_ = 0;  // the links of the path go round in a circle
  bool failed_ = false;
};

// Creates a new, empty temporary file for `target` in its folder, named and held as this writer's
// own (so no other write removes it as left behind), after removing those left behind. Returns
// the open descriptor (the file stays held until it is closed) and the name in `temporary`, or
// -1 with the system error in `error`. For writers whose bytes come from elsewhere.
int CreateTemporaryFor(const QString& target, QString* temporary, int* error);

// Replaces `target` with the finished file `temporary` of the same folder: flush, rename, and
// flush of the folder's entry list. Used by writers whose bytes come from elsewhere (a database
// copy). False with the Spanish reason when any step fails; the target is then untouched.
bool ReplaceWithTemporary(const QString& temporary, const QString& target, QString* reason);

// The file the system opens through a path: the links of its folders resolved, then its chain of
// symbolic links followed, each relative link read from the real folder it lies in (as the system
// reads it). The end of a chain that points at nothing yet is that end. A folder that is not there
// gives the path back, for the write to fail on; a circle of links gives it back with ELOOP in
// `error`.
QString ResolveLinks(const QString& path, int* error = nullptr);

// True when this process holds the file that `path` leads to open, by whatever path (a link, a
// hard link, a folder reached through a link), as it holds the log database: a write must not
// replace it, or the program goes on writing to a file no longer in its folder.
bool IsHeldOpenHere(const QString& path);

// Removes the temporaries of `target` that a write of this program left behind when it never
// ended (a crash, a killed process): only names of this writer's own pattern, and only those no
// running write holds. Done by every write of the file before it starts.
void RemoveStaleTemporaries(const QString& target);

// Test seam: called before each step of every write through this file; a non-zero result is
// taken as the system error of that step, as if the system had returned it. Null: no faults.
enum class FileStep { Create, Write, Sync, Close, Rename };
using FileFault = std::function<int(FileStep step, const QString& target)>;
void SetFileFaultForTests(FileFault fault);

}  // namespace platform
