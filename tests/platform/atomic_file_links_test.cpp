// A save through links replaces the file the system itself opens through the path, and nothing
// else. Every layout is built twice: in one tree the system's own open(path, O_CREAT | O_TRUNC)
// writes the new text (the model), in the other the program's atomic writer does; the two trees
// must then be the same, file for file and link for link.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "common/small_disk.h"
#include "platform/atomic_file.h"
#include "platform/system_error.h"
#include "platform/text_file.h"

using namespace platform;

namespace {

const QByteArray kNew = "nuevo texto\r\n";

// The real folders of every layout, below its root.
const char* const kFolders[] = {"top", "real", "real/d", "real/d/sub", "real/e"};

// Where the path's folder is, and through which links (each made relative or absolute).
struct FolderLayout {
  const char* name;
  const char* path;  // the path's folder below the root, as the operator names it
  std::vector<std::pair<const char*, const char*>> links;  // link below the root -> its target
};

// "@" in a target stands for the root: the absolute form of a link.
const std::vector<FolderLayout> kFolderLayouts = {
    {"plain folder", "top", {}},
    {"relative link to a deeper folder", "top/lnk", {{"top/lnk", "../real/d/sub"}}},
    {"absolute link to a deeper folder", "top/lnk", {{"top/lnk", "@/real/d/sub"}}},
    {"linked folder, then a real one", "top/lnk/sub", {{"top/lnk", "../real/d"}}},
    {"linked folder at both levels", "top/lnk/sub2", {{"top/lnk", "../real/d"}, {"real/d/sub2", "sub"}}},
    {"link to a linked folder", "top/lnk", {{"top/lnk", "../real/alias"}, {"real/alias", "d/sub"}}},
    {"link to a folder above", "real/d/sub/up", {{"real/d/sub/up", "../../e"}}},
};

// How a link names the next place of its chain: by its absolute path, relative to the folder the
// link really lies in, or relative to the folder the path spells (the same but for the first link
// of a chain in a linked folder, where the two part).
enum class Form { Absolute, FromRealFolder, FromSpelledFolder };
const char* const kFormNames[] = {"absolute", "relative", "relative as spelled"};

enum class Ending { Existing, Dangling, MissingFolder, Loop };
const char* const kEndingNames[] = {"existing file", "dangling", "into a missing folder", "loop"};

struct Hop {
  int folder;  // where it leads, an index of kFolders
  Form form;
};

struct Case {
  int layout = 0;
  std::vector<Hop> hops;  // the links of the chain at the path's name (0 to 3)
  Ending ending = Ending::Existing;
  std::string describe() const {
    std::string s = std::string(kFolderLayouts[size_t(layout)].name) + ", chain [";
    for (const Hop& h : hops) s += std::string(kFormNames[int(h.form)]) + " to " + kFolders[h.folder] + "; ";
    return s + "], " + kEndingNames[int(ending)];
  }
};

QByteArray b(const QString& s) { return QFile::encodeName(s); }

void makeLink(const QString& root, const QString& at, QString target) {
  if (target.startsWith(QLatin1Char('@'))) target = root + target.mid(1);
  const QByteArray where = b(root + QLatin1Char('/') + at);
  ::unlink(where.constData());  // a decoy file of the same name gives way
  ASSERT_EQ(::symlink(b(target).constData(), where.constData()), 0) << at.toStdString();
}

QString realPath(const QString& path) {
  char real[PATH_MAX];
  return ::realpath(b(path).constData(), real) ? QFile::decodeName(real) : QString();
}

// Builds the layout under `root` and returns the path to write.
QString Build(const QString& root, const Case& c) {
  QDir dir(root);
  for (const char* f : kFolders) dir.mkpath(QLatin1String(f));
  // Decoys: every name the chains use, in every folder, each with its own text.
  for (const char* f : kFolders)
    for (const char* n : {"f.link", "h1", "h2", "target.txt"}) {
      QFile file(root + QLatin1Char('/') + QLatin1String(f) + QLatin1Char('/') + QLatin1String(n));
      file.open(QIODevice::WriteOnly);
      file.write(QByteArray("viejo ") + f + "/" + n);
    }
  const FolderLayout& layout = kFolderLayouts[size_t(c.layout)];
  for (const auto& [at, target] : layout.links) makeLink(root, QLatin1String(at), QLatin1String(target));
  const QString spelledStart = root + QLatin1Char('/') + QLatin1String(layout.path);
  const QString path = spelledStart + QStringLiteral("/f.link");
  if (c.hops.empty())
    return c.ending == Ending::Dangling ? spelledStart + QStringLiteral("/nuevo.txt") : path;

  QString real = realPath(spelledStart);  // the folder the link being made really lies in
  QString spelled = spelledStart;         // the same folder as the chain spells it
  QString name = QStringLiteral("f.link");
  const int n = int(c.hops.size());
  for (int i = 0; i < n; ++i) {
    const bool last = i == n - 1;
    QString next = last ? QStringLiteral("target.txt") : QStringLiteral("h%1").arg(i + 1);
    if (last && c.ending == Ending::Dangling) next = QStringLiteral("nuevo.txt");
    if (last && c.ending == Ending::MissingFolder) next = QStringLiteral("falta/nuevo.txt");
    const QString to = root + QLatin1Char('/') + QLatin1String(kFolders[c.hops[size_t(i)].folder]) + QLatin1Char('/') + next;
    QString target;
    switch (c.hops[size_t(i)].form) {
      case Form::Absolute: target = QLatin1Char('@') + to.mid(root.size()); break;
      case Form::FromRealFolder: target = QDir(real).relativeFilePath(to); break;
      case Form::FromSpelledFolder: target = QDir(spelled).relativeFilePath(to); break;
    }
    if (last && c.ending == Ending::Loop) target = path;  // back to the first link, through the folder links
    makeLink(root, real.mid(root.size() + 1) + QLatin1Char('/') + name, target);
    if (last) break;
    // Where the system goes on from: the target read from the link's real folder.
    const QString joined = target.startsWith(QLatin1Char('@')) ? root + target.mid(1) : real + QLatin1Char('/') + target;
    spelled = QFileInfo(joined).path();
    name = QFileInfo(joined).fileName();
    real = realPath(spelled);
    if (real.isEmpty()) break;  // the chain leads out of every folder: it dangles there
  }
  return path;
}

struct Entry {
  QByteArray what;  // "folder", "link <target>" (the root spelled "@"), "file <mode> <text>"
  ino_t inode = 0;
};

// Every entry below the root.
std::map<QString, Entry> Snapshot(const QString& root) {
  std::map<QString, Entry> out;
  std::vector<QString> pending{root};
  while (!pending.empty()) {
    const QString folder = pending.back();
    pending.pop_back();
    DIR* d = ::opendir(b(folder).constData());
    if (!d) continue;
    while (const dirent* e = ::readdir(d)) {
      const QString name = QFile::decodeName(e->d_name);
      if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
      const QString full = folder + QLatin1Char('/') + name;
      struct stat st;
      if (::lstat(b(full).constData(), &st) != 0) continue;
      Entry& entry = out[full.mid(root.size())];
      entry.inode = st.st_ino;
      if (S_ISLNK(st.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(b(full).constData(), target, sizeof target);
        QString t = QFile::decodeName(QByteArray(target, int(std::max<ssize_t>(n, 0))));
        t.replace(root, QStringLiteral("@"));
        entry.what = "link " + b(t);
      } else if (S_ISDIR(st.st_mode)) {
        entry.what = "folder";
        pending.push_back(full);
      } else {
        QFile f(full);
        f.open(QIODevice::ReadOnly);
        entry.what = "file " + QByteArray::number(st.st_mode & 07777, 8) + " " + f.readAll();
      }
    }
    ::closedir(d);
  }
  return out;
}

std::string Differences(const std::map<QString, Entry>& model, const std::map<QString, Entry>& ours) {
  std::string out;
  for (const auto& [k, v] : model) {
    const auto it = ours.find(k);
    if (it == ours.end()) out += "  missing " + k.toStdString() + "\n";
    else if (it->second.what != v.what)
      out += "  " + k.toStdString() + ": model \"" + v.what.toStdString() + "\", written \"" + it->second.what.toStdString() + "\"\n";
  }
  for (const auto& [k, v] : ours)
    if (!model.count(k)) out += "  extra " + k.toStdString() + ": " + v.what.toStdString() + "\n";
  return out;
}

// The layouts: every folder layout; chains of 0 to 3 links, every kind of link for one, an even
// spread of the combinations for two and three; each chain ending on a file, on nothing yet, in a
// missing folder, or in a circle.
std::vector<Case> AllCases() {
  constexpr int kChoices = int(std::size(kFolders)) * 3;
  const int stride[] = {1, 2, 25, 421};  // combinations taken: 1, 8, 9, 9
  std::vector<Case> cases;
  for (int layout = 0; layout < int(kFolderLayouts.size()); ++layout) {
    for (int length = 0; length <= 3; ++length) {
      int combinations = 1;
      for (int i = 0; i < length; ++i) combinations *= kChoices;
      for (int k = 0; k < combinations; k += stride[length]) {
        Case c;
        c.layout = layout;
        for (int i = 0, rest = k; i < length; ++i, rest /= kChoices)
          c.hops.push_back({rest % kChoices / 3, Form(rest % 3)});
        for (const Ending e : {Ending::Existing, Ending::Dangling, Ending::MissingFolder, Ending::Loop}) {
          if (length == 0 && (e == Ending::MissingFolder || e == Ending::Loop)) continue;
          c.ending = e;
          cases.push_back(c);
        }
      }
    }
  }
  return cases;
}

}  // namespace

TEST(AtomicFileLinks, EverySaveReplacesTheFileTheSystemOpensThroughThePath) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const QString base = QDir(work.path()).canonicalPath();  // the roots are compared with real paths
  const std::vector<Case> cases = AllCases();
  int written = 0, refused = 0, loops = 0, created = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Deep enough that a chain climbing out of the layout still lands in the work folder, which is
    // what is compared.
    const QString root = base + QStringLiteral("/a/b/c/t%1").arg(i);
    const QString path = Build(root, c);
    std::map<QString, Entry> model = Snapshot(base);

    // The model: the file the system's own open reaches through the path (creating it if need be,
    // then removing it again), with the new text; every other entry as it was.
    int modelError = 0;
    const int fd = ::open(b(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      modelError = errno;
    } else {
      struct stat st;
      ASSERT_EQ(::fstat(fd, &st), 0);
      ::close(fd);
      bool found = false;
      for (auto& [key, entry] : Snapshot(base)) {
        if (entry.inode != st.st_ino || !entry.what.startsWith("file ")) continue;
        const bool isNew = !model.count(key);
        if (isNew) ASSERT_EQ(::unlink(b(base + key).constData()), 0);
        model[key].what = entry.what.left(entry.what.indexOf(' ', 5) + 1) + kNew;
        created += isNew;
        found = true;
      }
      ASSERT_TRUE(found) << c.describe();
    }

    QString error;
    const bool ok = WriteFileAtomically(path, kNew, &error, Durability::Unsynced);  // which file, not how durably
    EXPECT_EQ(ok, modelError == 0) << c.describe() << ": " << error.toStdString();
    if (modelError != 0) EXPECT_EQ(error, SystemErrorText(modelError)) << c.describe();
    const std::string diff = Differences(model, Snapshot(base));
    EXPECT_TRUE(diff.empty()) << c.describe() << "\n" << diff;
    if (!diff.empty() || ok != (modelError == 0)) break;  // one case told in full is enough
    (ok ? written : refused) += 1;
    loops += modelError == ELOOP;
    QDir(base + QStringLiteral("/a")).removeRecursively();
    for (const QString& left : QDir(base).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
      QFile::remove(base + QLatin1Char('/') + left);
  }
  std::cout << cases.size() << " layouts: " << written << " saved (" << created << " created at the end of a chain), "
            << refused << " refused (" << loops << " circles)\n";
  EXPECT_GT(written, 300);
  EXPECT_GT(created, 50);
  EXPECT_GT(refused, 100);
  EXPECT_GT(loops, 50);
}

// The example that went wrong: a folder link and a relative link that climbs out of the folder
// the link really lies in. The file of that name beside the folder link keeps its text.
TEST(AtomicFileLinks, ARelativeLinkClimbsOutOfTheFolderItReallyLiesIn) {
  QTemporaryDir root;
  QDir(root.path()).mkpath(QStringLiteral("real/d/sub"));
  QDir(root.path()).mkpath(QStringLiteral("top"));
  ASSERT_TRUE(WriteFileAtomically(root.filePath(QStringLiteral("top/target.txt")), "otro"));
  ASSERT_TRUE(WriteFileAtomically(root.filePath(QStringLiteral("real/d/target.txt")), "viejo"));
  ASSERT_EQ(::symlink("../real/d/sub", b(root.filePath(QStringLiteral("top/lnk"))).constData()), 0);
  ASSERT_EQ(::symlink("../target.txt", b(root.filePath(QStringLiteral("real/d/sub/f.link"))).constData()), 0);
  ASSERT_TRUE(WriteFileAtomically(root.filePath(QStringLiteral("top/lnk/f.link")), "nuevo"));
  EXPECT_EQ(ReadFileBytes(root.filePath(QStringLiteral("real/d/target.txt"))), QByteArray("nuevo"));
  EXPECT_EQ(ReadFileBytes(root.filePath(QStringLiteral("top/target.txt"))), QByteArray("otro"));
  EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("real/d/sub/f.link"))).isSymLink());
}

// A real refusal of the system at the end of the links: the file they lead to is on a disk that
// is full. The old file there stays whole, the links stay links, nothing is left beside it, and
// the reason is the system's.
TEST(AtomicFileLinks, AFullDiskAtTheEndOfTheLinksKeepsTheOldFile) {
  testenv::SmallDisk disk(128);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  ASSERT_TRUE(QDir(disk.path()).mkpath(QStringLiteral("real/sub")));
  ASSERT_TRUE(WriteFileAtomically(disk.file(QStringLiteral("real/config.ini")), "viejo"));
  QTemporaryDir home;
  ASSERT_EQ(::symlink(b(disk.file(QStringLiteral("real/sub"))).constData(), b(home.filePath(QStringLiteral("carpeta"))).constData()), 0);
  ASSERT_EQ(::symlink("../config.ini", b(disk.file(QStringLiteral("real/sub/enlace.ini"))).constData()), 0);
  disk.fill(QStringLiteral("relleno"));
  QString error;
  EXPECT_FALSE(WriteFileAtomically(home.filePath(QStringLiteral("carpeta/enlace.ini")), QByteArray(64 * 1024, 'n'), &error));
  EXPECT_EQ(error, SystemErrorText(ENOSPC));
  EXPECT_EQ(ReadFileBytes(disk.file(QStringLiteral("real/config.ini"))), QByteArray("viejo"));
  EXPECT_TRUE(QFileInfo(disk.file(QStringLiteral("real/sub/enlace.ini"))).isSymLink());
  EXPECT_EQ(QDir(disk.file(QStringLiteral("real"))).entryList(QDir::Files | QDir::System), QStringList{"config.ini"});
  // With room again the same save goes through, to the same file.
  QFile::remove(disk.file(QStringLiteral("relleno")));
  EXPECT_TRUE(WriteFileAtomically(home.filePath(QStringLiteral("carpeta/enlace.ini")), "nuevo", &error)) << error.toStdString();
  EXPECT_EQ(ReadFileBytes(disk.file(QStringLiteral("real/config.ini"))), QByteArray("nuevo"));
}
