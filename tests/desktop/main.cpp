#include "ui/ApplicationSetup.h"
#include "ui/GuardedApplication.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A virtual display (Xvfb) with a real window manager (openbox) on it: the
// window system that stacks and activates the program's windows, as on a
// shop's computer. Started with plain processes: Qt's own are not there yet.
class VirtualDesktop
{
public:
    ~VirtualDesktop()
    {
        for (pid_t pid : {m_manager, m_server}) {
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }

    // The display's name (":N"), or empty with `why` said.
    std::string start(std::string& why)
    {
        int fds[2];
        if (pipe(fds) != 0) {
            why = std::strerror(errno);
            return {};
        }
        m_server = fork();
        if (m_server == 0) {
            // Gone with the tests, however they end.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1366x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start (is the xvfb package installed?)";
            return {};
        }
        const std::string display = ":" + number;
        setenv("DISPLAY", display.c_str(), 1);
        m_manager = fork();
        if (m_manager == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The manager is ready once it names itself on the root window.
        for (int i = 0; i < 200; ++i) {
            if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null"
                            " | grep -q 'window id'") == 0)
                return display;
            if (waitpid(m_manager, nullptr, WNOHANG) == m_manager) {
                m_manager = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        why = "openbox did not take the display (are the openbox and x11-utils packages "
              "installed?)";
        return {};
    }

private:
    pid_t m_server = 0;
    pid_t m_manager = 0;
};

} // namespace

// Runs the tests on their own virtual desktop; listing them needs none.
int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    VirtualDesktop desktop;
    if (listing) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else if (const char* given = std::getenv("NOPALIA_DESKTOP_DISPLAY"); given && *given) {
        // A desktop of the developer's choosing, to watch the tests run.
        setenv("DISPLAY", given, 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    } else {
        std::string why;
        if (desktop.start(why).empty()) {
            std::fprintf(stderr, "No virtual desktop for these tests: %s\n", why.c_str());
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    nopalia::ui::GuardedApplication app(argc, argv);
    nopalia::ui::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
