// SPDX-License-Identifier: MIT
#include "sound_server.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tmux_terminal.h"

namespace cap::e2e {

namespace fs = std::filesystem;

namespace {

bool installed(const char *program) {
    for (const char *folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(folder) + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Starts a program with more environment and its output into a file.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
            const fs::path &output, const fs::path &log) {
    pid_t pid = fork();
    if (pid != 0) return pid < 0 ? 0 : pid;
    setpgid(0, 0);
    int null = open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (null < 0 || out < 0 || err < 0) _exit(127);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Asks the process to end, then makes it; waits for it either way.
void stop(pid_t &pid, int sig) {
    if (pid <= 0) return;
    kill(pid, sig);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = 0;
}

} // namespace

SoundServer::SoundServer() {
    if (!installed("pulseaudio") || !installed("parec") || !installed("pactl")) {
        problem_ = "PulseAudio is not installed (pulseaudio, pulseaudio-utils)";
        return;
    }
    char pattern[] = "/tmp/capitolium-sound-XXXXXX";
    if (!mkdtemp(pattern)) {
        problem_ = "no temporary folder";
        return;
    }
    root_ = pattern;
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    socket_ = root_ / "native";
    recording_ = root_ / "recording.raw";
    // No configuration of the machine's is read: one null sink at the game's own
    // format (so nothing is converted on the way), and a socket anyone may use.
    std::ofstream(root_ / "server.pa")
        << "load-module module-null-sink sink_name=capitolium_test rate=" << kRate
        << " format=float32le channels=1 norewinds=1\n"
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket_.string()
        << "\n"
        << "set-default-sink capitolium_test\n";
    server_ = spawn(
        {"pulseaudio", "-n", "-F", (root_ / "server.pa").string(), "--daemonize=no",
         "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr"},
        {"HOME=" + (root_ / "home").string(), "XDG_RUNTIME_DIR=" + (root_ / "runtime").string()},
        "/dev/null", root_ / "server.log");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        if (waitpid(server_, nullptr, WNOHANG) != 0) {
            server_ = 0;
            break;
        }
        if (fs::exists(socket_) && pactl({"info"}).find("capitolium_test") != std::string::npos) {
            // A stream of zeros keeps the sink running: an idle null sink renders nothing,
            // and its monitor would skip the time between the game's tones.
            keeper_ = spawn({"pacat", "--playback", "--format=float32le",
                             "--rate=" + std::to_string(kRate), "--channels=1", "/dev/zero"},
                            {server_variable()}, "/dev/null", root_ / "keeper.log");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream log(root_ / "server.log");
    std::ostringstream text;
    text << log.rdbuf();
    problem_ = "the sound server did not start:\n" + text.str();
    stop(server_, SIGKILL);
}

SoundServer::~SoundServer() {
    stop(recorder_, SIGKILL);
    stop(keeper_, SIGKILL);
    stop(server_, SIGTERM);
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string SoundServer::pactl(const std::vector<std::string> &args) const {
    std::vector<std::string> argv = {"env", server_variable(), "pactl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, std::chrono::seconds(5)).output;
}

bool SoundServer::start_recording() {
    if (!running()) return false;
    recorder_ = spawn({"parec", "--device=capitolium_test.monitor", "--format=float32le",
                       "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=20"},
                      {server_variable()}, recording_, root_ / "recorder.log");
    // Recording once the server lists the stream: nothing played after this is missed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        if (pactl({"list", "short", "source-outputs"}).find_first_of("0123456789") !=
            std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<float> SoundServer::stop_recording() {
    stop(recorder_, SIGINT);
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::string SoundServer::playing_streams() const {
    const std::string all = pactl({"list", "sink-inputs"});
    const std::string keeper = "application.process.id = \"" + std::to_string(keeper_) + "\"";
    std::string others;
    for (std::size_t at = all.find("Sink Input #"); at != std::string::npos;) {
        const std::size_t next = all.find("Sink Input #", at + 1);
        const std::string one = all.substr(at, next == std::string::npos ? next : next - at);
        if (one.find(keeper) == std::string::npos) others += one;
        at = next;
    }
    return others;
}

} // namespace cap::e2e
