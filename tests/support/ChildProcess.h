#pragma once

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ortivel::test {

/// One end of the line between a test and its child process. Messages arrive whole and in order.
class Channel
{
public:
    explicit Channel(int socket) : socket_(socket) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() { close(socket_); }

    /// The message must not be empty.
    void send(std::string_view message) const
    {
        if (::send(socket_, message.data(), message.size(), MSG_NOSIGNAL) < 0)
            throw std::runtime_error("the other process has gone");
    }

    /// Waits for the next message. Empty when the other process has ended; throws when it stays silent for a minute.
    std::string receive() const
    {
        constexpr int kPatienceMs = 60'000;
        pollfd readable{socket_, POLLIN, 0};
        if (TEMP_FAILURE_RETRY(poll(&readable, 1, kPatienceMs)) <= 0)
            throw std::runtime_error("the other process is silent");

        const ssize_t size = recv(socket_, nullptr, 0, MSG_PEEK | MSG_TRUNC);
        std::string message(size > 0 ? size : 0, '\0');
        recv(socket_, message.data(), message.size(), 0);
        return message;
    }

    /// Sends a message and waits for the answer.
    std::string ask(std::string_view message) const
    {
        send(message);
        return receive();
    }

private:
    const int socket_;
};

/// Runs a function in a forked process, which is killed when this object goes.
///
/// Create it before the test starts any thread (a server, a facade): a fork of a threaded process may inherit a held
/// mutex, and ThreadSanitizer lets it start no threads. The child can wait in receive() until it is needed, and be told
/// a port that way. It inherits no descriptor but the standard three, so it opens its own files and locks. An EXPECT in
/// the child does not fail the test: send the finding, or throw.
class ChildProcess : public Channel
{
public:
    using Body = std::function<void(Channel& parent)>;

    explicit ChildProcess(const Body& body) : ChildProcess(spawn(body)) {}
    ~ChildProcess() { kill(); }

    /// Sends SIGKILL, and returns when the process is dead and its locks are free. False when it had ended otherwise.
    bool kill()
    {
        if (pid_ != 0)
            ::kill(pid_, SIGKILL);
        wait();
        return WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL;
    }

    /// Waits for the end. True when the function returned, without throwing and without a sanitizer's report.
    bool wait()
    {
        if (pid_ != 0)
            TEMP_FAILURE_RETRY(waitpid(pid_, &status_, 0));
        pid_ = 0;
        return status_ == 0;
    }

private:
    struct Spawned
    {
        pid_t pid;
        int socket;
    };

    explicit ChildProcess(Spawned child) : Channel(child.socket), pid_(child.pid) {}

    static Spawned spawn(const Body& body)
    {
        int sockets[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
            throw std::runtime_error("cannot create a socket pair");
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0)
            throw std::runtime_error("cannot fork");
        if (pid == 0)
            _exit(runChild(body, sockets[1]));
        close(sockets[1]);
        return {pid, sockets[0]};
    }

    static int runChild(const Body& body, int socket)
    {
        constexpr int kSocket = STDERR_FILENO + 1;
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(socket, kSocket);
        closefrom(kSocket + 1);
        try {
            Channel parent(kSocket);
            body(parent);
            return EXIT_SUCCESS;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "child process: %s\n", e.what());
        } catch (...) {
        }
        return EXIT_FAILURE;
    }

    pid_t pid_;
    int status_ = -1;
};

} // namespace ortivel::test
