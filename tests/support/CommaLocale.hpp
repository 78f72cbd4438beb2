#pragma once

// A locale that writes "0,5", as a player's desktop may have (and as a script or a library may
// switch the process to): while a CommaLocale lives, the C locale is German, and it goes back to
// "C" after. When the machine has no such locale, one is made from the system's locale sources
// into a scratch folder (localedef); `reason()` says why none could be had, for a skip.

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace test {

class CommaLocale {
  public:
    CommaLocale() {
        if (!tryName()) makeOne();
        if (active_) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%g", 0.5);
            if (std::string(buf) != "0,5") {
                reason_ = "the locale " + name_ + " does not write a decimal comma";
                restore();
            }
        }
    }
    ~CommaLocale() { restore(); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return active_; }
    const std::string& reason() const { return reason_; }

  private:
    bool tryName() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
            if (std::setlocale(LC_ALL, name)) {
                name_ = name;
                active_ = true;
                return true;
            }
        return false;
    }

    // Made once per process, kept for the next one asked for, removed at exit.
    void makeOne() {
        struct Made {
            std::string dir = std::filesystem::temp_directory_path().string() + "/zelq-locale-" +
                              std::to_string(::getpid());
            Made() {
                std::filesystem::create_directories(dir);
                const std::string command =
                    "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
                [[maybe_unused]] const int status = std::system(command.c_str());
            }
            ~Made() {
                std::error_code ec;
                std::filesystem::remove_all(dir, ec);
            }
        };
        static const Made made;
        ::setenv("LOCPATH", made.dir.c_str(), 1);
        if (!tryName()) reason_ = "no comma-decimal locale on this machine, and localedef could not make one";
    }

    void restore() {
        if (active_) std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
        active_ = false;
    }

    std::string name_;
    std::string reason_;
    bool active_ = false;
};

} // namespace test
