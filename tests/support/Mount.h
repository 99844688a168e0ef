#pragma once

#include <sys/mount.h>

#include <string>

// A file system mounted for one test (as root) and unmounted after it.
class Mount {
  public:
    Mount(const std::string& source, const std::string& at, const char* type, unsigned long flags,
          const char* options)
        : at_(at), mounted_(::mount(source.c_str(), at.c_str(), type, flags, options) == 0) {}
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }
    // Makes a bind mount read-only.
    bool makeReadOnly() {
        return ::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
    }

  private:
    std::string at_;
    bool mounted_;
};
