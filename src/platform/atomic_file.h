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

  // Creates the temporary file beside the target. The mode must be WriteOnly.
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
  QString target_;  // the path with symbolic links resolved: the link is kept, its file replaced
  QString temporary_;
  Durability durability_;
  int fd_ = -1;
  bool failed_ = false;
};

// Replaces `target` with the finished file `temporary` of the same folder: flush, rename, and
// flush of the folder's entry list. Used by writers whose bytes come from elsewhere (a database
// copy). False with the Spanish reason when any step fails; the target is then untouched.
bool ReplaceWithTemporary(const QString& temporary, const QString& target, QString* reason);

// Test seam: called before each step of every write through this file; a non-zero result is
// taken as the system error of that step, as if the system had returned it. Null: no faults.
enum class FileStep { Create, Write, Sync, Close, Rename };
using FileFault = std::function<int(FileStep step, const QString& target)>;
void SetFileFaultForTests(FileFault fault);

}  // namespace platform
