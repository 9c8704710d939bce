/*
 * Starts a server program as a child process and ties its life to a C++ object. The constructor
 * picks a port, writes the configuration, forks, and polls the port until a connection succeeds.
 * pid_ is the shared state: it is non-zero just while there is a child to reap, which lets kill()
 * run after a failed start as well as from the destructor.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

namespace ortivel::test {
namespace {

constexpr std::chrono::seconds kPatience{60};
constexpr std::chrono::milliseconds kPollInterval{2};
constexpr const char* kOutputFile = "output";

class LoopbackSocket
{
public:
    LoopbackSocket() = default;
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;
    ~LoopbackSocket() { close(socket_); }

    /// Takes a free port. As this socket never listens, a server can bind the port too, but nobody is given it as free.
    int reservePort()
    {
        const int on = 1;
        socklen_t size = sizeof address_;
        // The address still has port 0 here, which asks the kernel to choose; getsockname then
        // reads the choice back into address_.
        if (setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 || bind(socket_, address(), size) != 0 ||
            getsockname(socket_, address(), &size) != 0)
            throw std::runtime_error("cannot find a free port");
        return ntohs(address_.sin_port);
    }

    bool connectTo(int port)
    {
        address_.sin_port = htons(static_cast<in_port_t>(port));
        return connect(socket_, address(), sizeof address_) == 0;
    }

private:
    sockaddr* address() { return reinterpret_cast<sockaddr*>(&address_); }

    const int socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address_{AF_INET, 0, {htonl(INADDR_LOOPBACK)}, {}};
};

std::string findProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // Servers live in /usr/sbin, which a plain user's PATH lacks.
    std::istringstream folders(std::string(path ? path : "") + ":/usr/bin:/usr/sbin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // Extends the folder in place, so that the returned string is the full path of the
        // program.
        if (access(folder.append("/").append(name).c_str(), X_OK) == 0)
            return folder;
    }
    throw std::runtime_error(name + " is not installed: run scripts/install-packages.sh test");
}

} // namespace

ServerProcess::ServerProcess(std::vector<std::string> command, const Configure& configure)
{
    const std::string name = command.front();
    // Lives until the constructor ends, which keeps the port taken while the server starts.
    LoopbackSocket reservation;
    port_ = reservation.reservePort();
    command.front() = findProgram(name);
    command.push_back(work_ / "server.conf");
    writeFile(command.back(), configure(port_, work_.path()));
    // Must exist before the start: the child opens it without O_CREAT, and output() asks for its
    // size.
    writeFile(work_ / kOutputFile, "");

    spawn(std::move(command));
    if (!waitUntilListening()) {
        // A constructor that throws gets no destructor call, so the child is stopped here. Its
        // output is read before work_ is removed.
        kill();
        throw std::runtime_error(name + " did not start:\n" + output());
    }
}

ServerProcess::~ServerProcess()
{
    // Runs before the members are destroyed, so the server is gone when its folder is removed.
    kill();
}

std::string ServerProcess::output() const
{
    return readFile(work_ / kOutputFile);
}

void ServerProcess::spawn(std::vector<std::string> command)
{
    // The test may have threads, so nothing is allocated between fork and exec.
    std::vector<char*> arguments(command.size() + 1);
    for (std::size_t i = 0; i < command.size(); ++i)
        arguments[i] = command[i].data();
    const std::string outputPath = work_ / kOutputFile;
    // Taken before the fork. If the parent ends before the child's prctl call, no signal would
    // come, but getppid() then differs and the child exits instead of running on.
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int file = open(outputPath.c_str(), O_WRONLY | O_APPEND);
        dup2(file, STDOUT_FILENO);
        dup2(file, STDERR_FILENO);
        closefrom(STDERR_FILENO + 1);
        if (getppid() == parent)
            execv(arguments.front(), arguments.data());
        // Reached when execv fails or the parent is gone. Unlike exit, it runs none of the exit
        // handlers copied from the test and flushes none of its buffers.
        _exit(EXIT_FAILURE);
    }
    pid_ = pid;
}

bool ServerProcess::waitUntilListening()
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // A new socket for each attempt, since one whose connect has failed cannot be relied on for
    // another.
    while (!LoopbackSocket().connectTo(port_)) {
        // Gives 0 while the child runs. Otherwise the child has ended and been reaped, so its
        // number may be reused and kill() must not signal it.
        if (waitpid(pid_, nullptr, WNOHANG) != 0)
            pid_ = 0;
        if (pid_ == 0 || std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void ServerProcess::kill()
{
    if (pid_ == 0)
        return;
    ::kill(pid_, SIGKILL);
    // Waits until the process is really gone, again if a signal interrupts the wait, and leaves no
    // zombie.
    TEMP_FAILURE_RETRY(waitpid(pid_, nullptr, 0));
    pid_ = 0;
}

} // namespace ortivel::test
