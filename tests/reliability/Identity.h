// SPDX-License-Identifier: MIT
#pragma once

// Runs part of a test as another user, in a child process of its own.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "TestSupport.h"

namespace zembrit {

namespace test {

constexpr uid_t kNobody = 65534;

enum class Identity {
    self,        // the test's own ids: root in CI
    nobody,      // uid and gid 65534, without supplementary groups
    setuidRoot,  // real ids 65534, effective root: a setuid-root program that nobody runs
};

inline const char* NameOf(Identity who) {
    switch (who) {
        case Identity::self:
            return "the test's own user";
        case Identity::nobody:
            return "uid 65534";
        case Identity::setuidRoot:
            return "a setuid-root program run by uid 65534";
    }
    return "?";
}

// Without root there is no one else to become: the body runs as the test's user.
inline bool Become(Identity who) {
    if (who == Identity::self || geteuid() != 0) return true;
    if (setgroups(0, nullptr) != 0) return false;
    if (who == Identity::nobody) return setgid(kNobody) == 0 && setuid(kNobody) == 0;
    return setresgid(kNobody, 0, 0) == 0 && setresuid(kNobody, 0, 0) == 0;
}

// Runs `body` in a child process as `who` and returns what it returned: empty
// when everything held, else what did not.
inline std::string RunAs(Identity who, const std::function<std::string()>& body) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe to the child";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const std::string result =
            Become(who) ? body() : std::string("cannot become ") + NameOf(who);
        std::size_t sent = 0;
        while (sent < result.size()) {
            const ssize_t written = write(channel[1], result.data() + sent, result.size() - sent);
            if (written <= 0) break;
            sent += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string result = test::ReadToEndAndClose(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result += "the child ended with status " + std::to_string(status);
    }
    return result;
}

}  // namespace test

}  // namespace zembrit
