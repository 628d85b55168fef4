#include "platform/HidTransport.h"

#include "platform/HidReports.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void InitHidLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

// A hidraw node opened twice through hidapi: one handle for reading, one for writing. A hidapi
// handle keeps error state that both its read and its write rewrite, so a reader thread and a writer
// thread must not share one; the kernel hands every input report to each open handle, and the
// writing handle's reports are never read (the kernel drops the oldest when its queue is full).
class CHidapiPort : public CHidReportPort {
public:
    CHidapiPort(hid_device* reader, hid_device* writer) : m_reader(reader), m_writer(writer) {}
    ~CHidapiPort() override {
        hid_close(m_reader);
        hid_close(m_writer);
    }

    int ReadRaw(uint8_t* buffer, int size, int timeoutMs) override {
        return hid_read_timeout(m_reader, buffer, size_t(size), timeoutMs);
    }
    int WriteRaw(const uint8_t* data, int length) override {
        return hid_write(m_writer, data, size_t(length));
    }

private:
    hid_device* m_reader;
    hid_device* m_writer;
};

// The system's transport: hidapi's hidraw backend finds and opens the device.
class CHidrawTransport : public CHidTransport {
public:
    std::unique_ptr<CHidDevice> OpenFirst(uint16_t vendorId, uint16_t productId) override {
        InitHidLibrary();
        m_failure = {};
        hid_device_info* devices = hid_enumerate(vendorId, productId);
        std::unique_ptr<CHidDevice> opened;
        for (hid_device_info* info = devices; info && !opened; info = info->next) {
            if (!info->path)
                continue;
            hid_device* reader = hid_open_path(info->path);
            if (!reader) {
                NoteFailure(info->path);
                continue;
            }
            hid_device* writer = hid_open_path(info->path);
            if (!writer) {
                NoteFailure(info->path);
                hid_close(reader);
                continue;
            }
            const QString path = QString::fromLocal8Bit(info->path);
            opened = std::make_unique<CHidReportDevice>(std::make_unique<CHidapiPort>(reader, writer),
                                                        ReadHidrawLayout(path), path);
        }
        hid_free_enumeration(devices);
        if (opened)
            m_failure = {};
        return opened;
    }

    DeviceOpenFailure LastOpenFailure() const override { return m_failure; }

    std::optional<std::vector<PresentDevice>> ListPresent(uint16_t vendorId, uint16_t productId) override {
        InitHidLibrary();
        std::vector<PresentDevice> present;
        hid_device_info* devices = hid_enumerate(vendorId, productId);
        for (hid_device_info* info = devices; info; info = info->next) {
            if (!info->path)
                continue;
            // The system makes the node afresh each time the device is plugged in: another inode,
            // changed at that moment, even where the node's name comes back.
            struct stat node {};
            if (::stat(info->path, &node) != 0)
                continue;
            present.push_back({QString::fromLocal8Bit(info->path), QStringLiteral("%1:%2.%3")
                                                                       .arg(quint64(node.st_ino))
                                                                       .arg(qint64(node.st_ctim.tv_sec))
                                                                       .arg(qint64(node.st_ctim.tv_nsec))});
        }
        hid_free_enumeration(devices);
        return present;
    }

private:
    // The library does not say why an open failed: the node is opened once more the same way
    // (read-write) to learn the system's reason, and closed again at once.
    void NoteFailure(const char* path) {
        if (!m_failure.IsEmpty())
            return;
        QString reason;
        const int fd = ::open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            ::close(fd);
            reason = QStringLiteral("the device refused to be opened");
        }
        m_failure = {QString::fromLocal8Bit(path), reason};
    }

    DeviceOpenFailure m_failure;
};

} // namespace

CHidTransport& CHidTransport::Instance() {
    static CHidrawTransport system;
    CHidTransport* installed = InstalledSlot<CHidTransport>::Get();
    return installed ? *installed : system;
}
