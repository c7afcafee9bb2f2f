// The house advert's test server (house_ad_server.py) on 127.0.0.1: a
// self-signed certificate made with openssl for this run, the server started
// from an argument vector (no shell) and stopped when this goes. The test
// trusts exactly that certificate.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace keyrain::testing {

// Runs a program to its end; its exit status, or -1 when it cannot start.
inline int RunProgram(std::vector<std::string> args, posix_spawn_file_actions_t* actions = nullptr,
                      pid_t* started = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
    if (started) {
        *started = pid;
        return 0;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A port on 127.0.0.1 where nothing listens (bound, then let go).
inline int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

class HttpsTestServer {
public:
    // `logo`: the bytes the server gives for every ad_logo.png.
    explicit HttpsTestServer(const std::vector<std::uint8_t>& logo) {
        std::ofstream(dir_.path() / "logo.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(logo.data()),
                   static_cast<std::streamsize>(logo.size()));
        posix_spawn_file_actions_t quiet;  // openssl's progress dots are of no interest
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int made =
            RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        (dir_.path() / "key.pem").string(), "-out", certificate().string(), "-days",
                        "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                       &quiet);
        posix_spawn_file_actions_destroy(&quiet);
        if (made != 0) {
            error_ = "openssl could not make a certificate";
            return;
        }
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script =
            std::string(KEYRAIN_SOURCE_DIR) + "/tests/ads/house_ad_server.py";
        RunProgram({"python3", script, certificate().string(), (dir_.path() / "key.pem").string(),
                    (dir_.path() / "logo.png").string(), log().string()},
                   &actions, &pid_);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        FILE* reader = fdopen(out[0], "r");
        if (!reader || std::fscanf(reader, "%d %d", &httpsPort_, &httpPort_) != 2)
            error_ = "the test server did not start";
        if (reader) std::fclose(reader);
    }
    ~HttpsTestServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Empty when the server runs.
    const std::string& error() const { return error_; }
    std::filesystem::path certificate() const { return dir_.path() / "cert.pem"; }
    // "https://127.0.0.1:PORT/MODE/"
    std::string base(const std::string& mode) const {
        return "https://127.0.0.1:" + std::to_string(httpsPort_) + "/" + mode + "/";
    }
    // Every request so far, one "https /ok/ad_logo.png" line each.
    std::string requests() const {
        std::ifstream in(log());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::filesystem::path log() const { return dir_.path() / "requests.log"; }

    TempDir dir_{"keyrain-https"};  // the certificate, its key, the logo and the request log
    std::string error_;
    pid_t pid_ = 0;
    int httpsPort_ = 0, httpPort_ = 0;
};

}  // namespace keyrain::testing
