#include "devicelink/SerialTransport.h"

#include <cerrno>
#include <cctype>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace qlx {

namespace {

// A write that cannot drain within this time means the line is stuck.
constexpr int kWriteTimeoutMs = 2000;

speed_t speedCode(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

bool configureRaw(int fd, int baud)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = speedCode(baud);
    if (speed == B0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

std::string serialDevicePath(const std::string &portName)
{
    std::string name = portName;
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    if (name.empty())
        return {};
    if (name.front() == '/')
        return name;
    if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C'
        && std::toupper(static_cast<unsigned char>(name[1])) == 'O'
        && std::toupper(static_cast<unsigned char>(name[2])) == 'M' && name.size() <= 6) {
        unsigned n = 0;
        for (std::size_t i = 3; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i])))
                return {};
            n = n * 10 + unsigned(name[i] - '0');
        }
        if (n >= 1)
            return "/dev/ttyS" + std::to_string(n - 1);
    }
    return {};
}

namespace {
// A port list in another program tries each port with the same lock and lets it go at once; a
// download opens the port once per block, so such a probe can fall between two blocks. The lock
// is asked again for a short while before the port counts as held by another program.
bool takePortLock(int fd)
{
    using namespace std::chrono;
    const auto giveUp = steady_clock::now() + seconds(1);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (steady_clock::now() >= giveUp)
            return false;
        usleep(2000);
    }
}
} // namespace

namespace {
// Closes a port that failed to open, keeping the system's cause of the failure in errno.
std::unique_ptr<SerialTransport> failOpen(int fd, int error)
{
    if (fd >= 0)
        ::close(fd);
    errno = error;
    return nullptr;
}
} // namespace

std::unique_ptr<SerialTransport> SerialTransport::open(const std::string &portName)
{
    const std::string path = serialDevicePath(portName);
    if (path.empty())
        return failOpen(-1, ENODEV);
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failOpen(-1, errno);
    if (!isatty(fd))
        return failOpen(fd, ENOTTY);
    // The advisory lock also holds against root, which TIOCEXCL does not stop.
    if (!takePortLock(fd))
        return failOpen(fd, errno == EWOULDBLOCK ? EBUSY : errno);
    if (ioctl(fd, TIOCEXCL) != 0 || !configureRaw(fd, 9600))
        return failOpen(fd, errno ? errno : EIO);
    tcflush(fd, TCIOFLUSH);
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        const int error = errno;
        ioctl(fd, TIOCNXCL);
        return failOpen(fd, error);
    }
    return std::unique_ptr<SerialTransport>(new SerialTransport(fd, wakeFd));
}

SerialTransport::~SerialTransport()
{
    if (fd_ >= 0) {
        ioctl(fd_, TIOCNXCL); // the exclusive mode stays on the terminal after close otherwise
        flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool SerialTransport::writeAll(const uint8_t *data, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (count > 0) {
        const ssize_t n = ::write(fd_, data, count);
        if (n > 0) {
            data += n;
            count -= std::size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, int(left)) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

long SerialTransport::readSome(uint8_t *buffer, std::size_t capacity, int timeoutMs)
{
    pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int r = poll(p, 2, timeoutMs);
    if (r < 0)
        return errno == EINTR ? 0 : -1;
    if (p[1].revents & POLLIN) {
        uint64_t v;
        [[maybe_unused]] ssize_t ignored = ::read(wakeFd_, &v, sizeof v);
    }
    if (p[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
        const ssize_t n = ::read(fd_, buffer, capacity);
        if (n > 0)
            return long(n);
        // raw mode without VMIN gives 0 for "nothing yet"; only a hang-up ends the line
        if (n == 0)
            return (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
        if (errno != EAGAIN && errno != EINTR)
            return -1;
    }
    return 0;
}

void SerialTransport::wakeReader()
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
}

bool SerialTransport::setBaudRate(int baud)
{
    termios tio{};
    const speed_t speed = speedCode(baud);
    if (speed == B0 || tcgetattr(fd_, &tio) != 0)
        return false;
    if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        return false;
    return tcsetattr(fd_, TCSANOW, &tio) == 0;
}

} // namespace qlx
