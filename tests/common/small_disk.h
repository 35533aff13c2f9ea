#pragma once
// A real small disk: a memory file system of a few hundred kilobytes mounted on a temporary
// folder, so a write that does not fit is refused by the system itself (ENOSPC), as on a full
// disk. Mounting needs the right to mount; without it the test says so and skips.
#include <sys/mount.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>

namespace testenv {

class SmallDisk {
 public:
  explicit SmallDisk(int kilobytes) {
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    mounted_ = dir_.isValid() &&
               ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

  // Fills the disk with a file of this name until the system refuses more; returns the bytes
  // written. Removing the file frees the room again.
  qint64 fill(const QString& name) {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return 0;
    const QByteArray block(4096, 'x');
    qint64 total = 0;
    for (;;) {
      const qint64 n = f.write(block);
      if (n <= 0) break;
      total += n;
    }
    return total;
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
};

}  // namespace testenv
