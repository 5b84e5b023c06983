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

// Only these three folders are tried, not PATH, and the program must be executable by this user.
bool installed(const char *program) {
    for (const char *folder : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(folder) + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Starts a program with more environment and its output into a file.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env,
            const fs::path &output, const fs::path &log) {
    // The parent gets the child's id, and a failed fork gives 0, the value stop() takes for no
    // process. An exec that fails is not reported here: the child ends with 127, and callers learn
    // of it by waiting for a socket or an answer.
    pid_t pid = fork();
    if (pid != 0) return pid < 0 ? 0 : pid;
    // The child leads a process group of its own, so stop() can reach whatever it started through
    // the negative id.
    setpgid(0, 0);
    int null = open("/dev/null", O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Appending lets PipeWire's three programs share one server.log and keeps its text across a
    // restart, while the output file above is emptied at each start.
    int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // _exit ends the child without running the test program's exit handlers or flushing its copied
    // buffers a second time.
    if (null < 0 || out < 0 || err < 0) _exit(127);
    dup2(null, 0);
    dup2(out, 1);
    dup2(err, 2);
    // putenv keeps the pointer rather than a copy; the strings outlive this because exec follows
    // in the same call.
    for (const std::string &e : env) putenv(const_cast<char *>(e.c_str()));
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Asks the process to end, then makes it; waits for it either way.
void stop(pid_t &pid, int sig) {
    // An id of 0 must not reach kill(), where it would signal the test's own process group. It
    // also makes a second stop() of the same process harmless.
    if (pid <= 0) return;
    kill(pid, sig);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // The loop goes on only while the child still runs: its id means it was reaped just now, and
    // -1 that there is no such child left to wait for.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            // After three seconds the whole group is killed, then the process itself, in case it
            // leads no group.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid = 0;
}

// Waits up to 10 s for the check to come true.
template <class Check> bool within_ten_seconds(Check check) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        if (check()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One name ties the parts together: the sink loaded, the monitor recorded (with ".monitor" added),
// PULSE_SINK for clients and the search in pactl's list.
constexpr const char *kSink = "capitolium_test";

} // namespace

// The failures handled here leave their reason in problem_ and server_ at 0, which is what
// running() reads, so a test can skip instead of crash.
SoundServer::SoundServer(ServerKind kind) : kind_(kind) {
    const std::vector<const char *> needed =
        kind == ServerKind::PulseAudio
            ? std::vector<const char *>{"pulseaudio", "parec", "pactl", "pacat"}
            : std::vector<const char *>{"pipewire", "pipewire-pulse", "wireplumber", "dbus-daemon",
                                        "parec",    "pactl",          "pacat"};
    for (const char *program : needed)
        if (!installed(program)) {
            problem_ = std::string(program) +
                       " is not installed (pulseaudio, pulseaudio-utils, pipewire, "
                       "pipewire-pulse, wireplumber, dbus-daemon)";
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
    // The XDG rules want the runtime folder open to its owner alone.
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    recording_ = root_ / "recording.raw";
    // Home and runtime folders under root_ keep the server away from the user's own settings and
    // from a sound server already running on the desktop.
    server_env_ = {"HOME=" + (root_ / "home").string(),
                   "XDG_RUNTIME_DIR=" + (root_ / "runtime").string()};
    if (kind == ServerKind::PulseAudio) {
        socket_ = root_ / "native";
        // No configuration of the machine's is read: one null sink at the game's own
        // format (so nothing is converted on the way), and a socket anyone may use.
        std::ofstream(root_ / "server.pa")
            << "load-module module-null-sink sink_name=" << kSink << " rate=" << kRate
            << " format=float32le channels=1 norewinds=1\n"
            << "load-module module-native-protocol-unix auth-anonymous=1 socket="
            << socket_.string() << "\n"
            << "set-default-sink " << kSink << "\n";
    } else {
        socket_ = root_ / "runtime" / "pulse" / "native";
        // The graph runs at the game's rate: the monitor then holds the game's own
        // samples, not resampled ones.
        fs::create_directories(root_ / "config" / "pipewire" / "pipewire.conf.d");
        std::ofstream(root_ / "config" / "pipewire" / "pipewire.conf.d" / "rate.conf")
            << "context.properties = { default.clock.rate = " << kRate
            << " default.clock.allowed-rates = [ " << kRate << " ] }\n";
        server_env_.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        const fs::path bus = root_ / "bus";
        bus_ =
            spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus.string()},
                  server_env_, "/dev/null", root_ / "bus.log");
        // The address is added only after the bus was spawned, for the programs started later. The
        // wait below is needed because spawn() returns before the bus has made its socket.
        server_env_.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus.string());
        if (!within_ten_seconds([&] { return fs::exists(bus); })) {
            problem_ = "D-Bus did not start";
            return;
        }
    }
    if (!start()) {
        std::ifstream log(root_ / "server.log");
        std::ostringstream text;
        text << log.rdbuf();
        problem_ = "the sound server did not start:\n" + text.str();
        // Stopping everything also sets server_ back to 0, so running() turns false even though a
        // server process had been started.
        stop_all();
    }
}

// Starts the server (PipeWire's three programs) and the stream that keeps the sink
// running.
bool SoundServer::start() {
    // Also called by restart(), so it relies only on what the constructor left in root_,
    // server_env_ and the running bus.
    if (kind_ == ServerKind::PulseAudio) {
        server_ = spawn({"pulseaudio", "-n", "-F", (root_ / "server.pa").string(), "--daemonize=no",
                         "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr"},
                        server_env_, "/dev/null", root_ / "server.log");
    } else {
        pipewire_ = spawn({"pipewire"}, server_env_, "/dev/null", root_ / "server.log");
        // The session manager and the PulseAudio server are both clients of pipewire, so its
        // socket must exist before they start.
        if (!within_ten_seconds([&] { return fs::exists(root_ / "runtime" / "pipewire-0"); }))
            return false;
        session_ = spawn({"wireplumber"}, server_env_, "/dev/null", root_ / "server.log");
        server_ = spawn({"pipewire-pulse"}, server_env_, "/dev/null", root_ / "server.log");
    }
    const bool answering = within_ten_seconds([&] {
        // A nonzero result means the server has already ended. A socket file alone proves nothing,
        // so pactl must also get an answer through it.
        if (waitpid(server_, nullptr, WNOHANG) != 0) return false;
        return fs::exists(socket_) && pactl({"info"}).find("Server Name") != std::string::npos;
    });
    if (!answering) return false;
    if (kind_ == ServerKind::PipeWire) {
        // PulseAudio loads this sink from server.pa; here it can only be asked for once the server
        // answers. The list is then polled, since the request's own result is not looked at.
        pactl({"load-module", "module-null-sink", std::string("sink_name=") + kSink,
               "rate=" + std::to_string(kRate), "format=float32le", "channels=1"});
        if (!within_ten_seconds([&] {
                return pactl({"list", "short", "sinks"}).find(kSink) != std::string::npos;
            }))
            return false;
    }
    // A stream of zeros keeps the sink running: an idle null sink renders nothing,
    // and its monitor would skip the time between the game's tones.
    keeper_ = spawn({"pacat", "--playback", std::string("--device=") + kSink, "--format=float32le",
                     "--rate=" + std::to_string(kRate), "--channels=1", "/dev/zero"},
                    client_variables(), "/dev/null", root_ / "keeper.log");
    return true;
}

// Clients go before the server they are connected to, and pipewire goes last. The bus is left
// running for the destructor to stop.
void SoundServer::stop_all() {
    stop(recorder_, SIGKILL);
    stop(keeper_, SIGKILL);
    stop(server_, SIGTERM);
    stop(session_, SIGTERM);
    stop(pipewire_, SIGTERM);
}

bool SoundServer::restart() {
    stop(recorder_, SIGKILL);
    stop(keeper_, SIGKILL);
    stop(server_, SIGKILL);
    stop(session_, SIGKILL);
    stop(pipewire_, SIGKILL);
    std::error_code ignored;
    // Killed processes leave their sockets behind, and start() would take an old file for a new
    // server being ready.
    fs::remove(socket_, ignored);
    fs::remove(root_ / "runtime" / "pipewire-0", ignored);
    fs::remove(root_ / "runtime" / "pipewire-0.lock", ignored);
    return start();
}

SoundServer::~SoundServer() {
    stop_all();
    stop(bus_, SIGTERM);
    std::error_code ignored;
    // root_ is empty when a program was missing or no folder could be made; then there is nothing
    // to remove.
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::vector<std::string> SoundServer::client_variables() const {
    return {"PULSE_SERVER=unix:" + socket_.string(), std::string("PULSE_SINK=") + kSink};
}

std::string SoundServer::pactl(const std::vector<std::string> &args) const {
    // env sets the client variables for this one command, giving "env PULSE_SERVER=...
    // PULSE_SINK=... pactl info", and leaves the test's own environment alone.
    std::vector<std::string> argv = {"env"};
    for (const std::string &v : client_variables()) argv.push_back(v);
    argv.push_back("pactl");
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, std::chrono::seconds(5)).output;
}

bool SoundServer::start_recording() {
    if (!running()) return false;
    recorder_ = spawn({"parec", std::string("--device=") + kSink + ".monitor", "--format=float32le",
                       "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=20"},
                      client_variables(), recording_, root_ / "recorder.log");
    // Recording once the server lists the stream: nothing played after this is missed.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        // Each stream is listed with its number, so any digit means that the recorder is
        // connected; an empty list has none.
        if (pactl({"list", "short", "source-outputs"}).find_first_of("0123456789") !=
            std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<float> SoundServer::stop_recording() {
    // The recorder must have ended before the file is read, and stop() waits for that. SIGINT lets
    // it finish by itself, where SIGKILL could lose samples it had not written yet.
    stop(recorder_, SIGINT);
    std::ifstream in(recording_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The division drops a sample cut short at the end: 10 bytes give 2 samples, and 8 bytes are
    // copied. A missing or empty file gives no samples.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::string SoundServer::playing_streams() const {
    const std::string all = pactl({"list", "sink-inputs"});
    // The closing quote keeps process 12 from matching 123.
    const std::string keeper = "application.process.id = \"" + std::to_string(keeper_) + "\"";
    std::string others;
    for (std::size_t at = all.find("Sink Input #"); at != std::string::npos;) {
        const std::size_t next = all.find("Sink Input #", at + 1);
        // A block runs up to the next heading, or to the end of the text for the last one, where
        // npos as the length takes the rest and then ends the loop.
        const std::string one = all.substr(at, next == std::string::npos ? next : next - at);
        if (one.find(keeper) == std::string::npos && one.find("Corked: yes") == std::string::npos)
            others += one;
        at = next;
    }
    return others;
}

bool SoundServer::has_client(pid_t pid) const {
    return pactl({"list", "clients"})
               .find("application.process.id = \"" + std::to_string(pid) + "\"") !=
           std::string::npos;
}

} // namespace cap::e2e
