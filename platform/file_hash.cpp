/*
 * Computes SHA-256 fingerprints as hex text, from memory or by streaming a file through a fixed
 * buffer, and loads built-in files through Qt. Failures come back as an empty string, which no
 * digest can equal, since even empty input hashes to 64 digits.
 */
#include "platform/file_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>

std::string Sha256OfBytes(const std::string& bytes) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

std::string Sha256OfFileAt(int dirFd, const std::string& name) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; fstat on the descriptor
    // then rejects it.
    const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat st{};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::string();
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        hash.addData(QByteArrayView(buffer, n));
    }
    close(fd);
    // After a read error the digest would cover only part of the file, so it is dropped.
    return ok ? hash.result().toHex().toStdString() : std::string();
}

std::string ReadBuiltInFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A missing file and an empty one give the same result.
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
