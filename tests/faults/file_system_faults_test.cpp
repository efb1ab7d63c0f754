// Faults of the file system around a run: every one ends in a clear error that names the file,
// with an earlier program left as it was and no temporary left behind.
#include "fault_fixture.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace drillpath::faults {
namespace {

// Lowers the file-size limit for the life of the object, with SIGXFSZ ignored so that a write
// past the limit fails with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit saved_{};
    void (*saved_handler_)(int) = SIG_DFL;
    bool ok_ = false;
};

constexpr int GridHoles = 6000;

struct WriteLimit {
    const char* name;
    double share_of_program; // the limit as a share of the program's size ...
    long plus_bytes;         // ... plus these bytes
    bool program_before;
};

void PrintTo(const WriteLimit& limit, std::ostream* out) {
    *out << limit.name;
}

class FaultWrite : public FaultTestWith<WriteLimit> {};

TEST_P(FaultWrite, FailingPartWayLosesNothing) {
    const WriteLimit& limit = GetParam();
    write_file("board.txt", grid_list(GridHoles));
    const std::string program = expected_program(grid_order(GridHoles));
    if (limit.program_before) {
        write_file("board.ngc", EarlierProgram);
    }
    const auto bytes =
        static_cast<rlim_t>(static_cast<double>(program.size()) * limit.share_of_program +
                            static_cast<double>(limit.plus_bytes));
    std::optional<ConversionError> error;
    {
        FileSizeLimit lowered(bytes);
        ASSERT_TRUE(lowered.ok());
        error = run();
    }
    expect_failure(error, ErrorKind::WriteError, "board.ngc", std::strerror(EFBIG));
    expect_nothing_lost(limit.program_before);

    // The same files without the limit give the whole program.
    ASSERT_FALSE(run().has_value());
    EXPECT_EQ(read_file("board.ngc"), program);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, FaultWrite,
    ::testing::Values(WriteLimit{"NoByte", 0.0, 0, true}, WriteLimit{"OneByte", 0.0, 1, true},
                      WriteLimit{"OneBufferFull", 0.0, 65536, true},
                      WriteLimit{"OneBufferAndAByte", 0.0, 65537, false},
                      WriteLimit{"HalfTheProgram", 0.5, 0, true},
                      WriteLimit{"AllButTheLastByte", 1.0, -1, true},
                      WriteLimit{"AllButTheLastByteNoneBefore", 1.0, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, FileSizeLimitOfExactlyTheProgramIsEnough) {
    write_file("board.txt", grid_list(GridHoles));
    write_file("board.ngc", EarlierProgram);
    const std::string program = expected_program(grid_order(GridHoles));
    std::optional<ConversionError> error;
    {
        FileSizeLimit lowered(program.size());
        ASSERT_TRUE(lowered.ok());
        error = run();
    }
    ASSERT_FALSE(error.has_value()) << error->what();
    EXPECT_EQ(read_file("board.ngc"), program);
    EXPECT_EQ(workspace_.hidden_entries(), std::vector<std::string>{});
}

// A drill list whose folder is missing or is no folder: the program cannot go beside it.
struct AbsentFolder {
    const char* name;
    const char* input;
    const char* program;
    const char* named_folder;
};

void PrintTo(const AbsentFolder& folder, std::ostream* out) {
    *out << folder.name;
}

class FaultOutputFolder : public FaultTestWith<AbsentFolder> {};

TEST_P(FaultOutputFolder, IsNamedAndNothingIsCreated) {
    const AbsentFolder& folder = GetParam();
    write_file("plain", "a file, not a folder\r\n");
    const auto before = fs::directory_iterator(workspace_.path());
    std::vector<fs::path> names_before;
    for (const auto& entry : before) {
        names_before.push_back(entry.path());
    }

    expect_failure(run(folder.input), ErrorKind::FileNotFound, folder.program, folder.named_folder);
    std::vector<fs::path> names_after;
    for (const auto& entry : fs::directory_iterator(workspace_.path())) {
        names_after.push_back(entry.path());
    }
    std::sort(names_before.begin(), names_before.end());
    std::sort(names_after.begin(), names_after.end());
    EXPECT_EQ(names_after, names_before);
    EXPECT_EQ(workspace_.hidden_entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FaultOutputFolder,
    ::testing::Values(AbsentFolder{"Missing", "absent/board.txt", "absent/board.ngc", "absent"},
                      AbsentFolder{"MissingTwoDeep", "absent/deeper/board.txt",
                                   "absent/deeper/board.ngc", "absent/deeper"},
                      AbsentFolder{"AFileOnTheWay", "plain/board.txt", "plain/board.ngc", "plain"}),
    [](const auto& info) { return std::string(info.param.name); });

// One of the four files read is there, but as a folder.
class FaultFolderAsFile : public FaultTestWith<const char*> {};

TEST_P(FaultFolderAsFile, IsAReadErrorNamingIt) {
    const std::string name = GetParam();
    write_file("board.txt", "X10Y20D01\r\n");
    write_file("board.ngc", EarlierProgram);
    fs::remove(name);
    fs::create_directory(name);
    write_file(fs::path(name) / "inside", "X1Y1D01\r\n");

    expect_failure(run(), ErrorKind::ReadError, name, "a folder, not a file");
    expect_nothing_lost(true);
    EXPECT_TRUE(fs::is_directory(name));
}

INSTANTIATE_TEST_SUITE_P(Files, FaultFolderAsFile,
                         ::testing::Values("board.txt", "Starter.cfg", "Drill.cfg", "Finisher.cfg"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(name.find('.'));
                             return name;
                         });

// A file that was listed (its name is in InputFile or fixed) but is gone when the run reads it.
struct GoneFile {
    const char* name;
    const char* file;
    bool dangling_link; // a link left pointing at nothing, as a moved target leaves it
};

void PrintTo(const GoneFile& gone, std::ostream* out) {
    *out << gone.name;
}

class FaultGoneFile : public FaultTestWith<GoneFile> {};

TEST_P(FaultGoneFile, IsNotFoundInTheWorkingFolder) {
    const GoneFile& gone = GetParam();
    write_file("board.txt", "X10Y20D01\r\n");
    write_file("board.ngc", EarlierProgram);
    fs::remove(gone.file);
    if (gone.dangling_link) {
        fs::create_symlink("moved-away", gone.file);
    }

    expect_failure(run(), ErrorKind::FileNotFound, gone.file, workspace_.path().string());
    expect_nothing_lost(true);
}

INSTANTIATE_TEST_SUITE_P(Files, FaultGoneFile,
                         ::testing::Values(GoneFile{"DrillList", "board.txt", false},
                                           GoneFile{"DrillListLink", "board.txt", true},
                                           GoneFile{"Starter", "Starter.cfg", false},
                                           GoneFile{"Drill", "Drill.cfg", false},
                                           GoneFile{"Finisher", "Finisher.cfg", false},
                                           GoneFile{"FinisherLink", "Finisher.cfg", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A name as long as the folder allows: the program's name is as long, and must be written.
class FaultLongName : public FaultTestWith<int> {};

TEST_P(FaultLongName, IsConverted) {
    const long longest = ::pathconf(".", _PC_NAME_MAX);
    ASSERT_GT(longest, 0);
    const auto length = static_cast<std::size_t>(longest - GetParam());
    const std::string stem(length - 4, 'b');
    write_file(stem + ".txt", "X10Y20D01\r\n");
    write_file(stem + ".ngc", EarlierProgram);

    const auto error = run(stem + ".txt");
    ASSERT_FALSE(error.has_value()) << error->what();
    EXPECT_EQ(read_file(stem + ".ngc"), expected_program({{10, 20}}));
    EXPECT_EQ(workspace_.hidden_entries(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ShortOfTheLongest, FaultLongName, ::testing::Values(0, 1, 20, 40),
                         [](const auto& info) { return "By" + std::to_string(info.param); });

// The outcome of a run in a child process, "kind|place", or nullopt when the child had not
// ended after `seconds`: a run that waits forever must not hang the test as well.
std::optional<std::string> run_in_child(RunRequest request, const std::string& input, int seconds) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string outcome = "ok";
        request.drill_list = input;
        try {
            run_conversion(request);
        } catch (const ConversionError& error) {
            outcome = std::string(kind_text(error.kind())) + "|" + error.place();
        }
        const auto wrote = ::write(pipe_ends[1], outcome.data(), outcome.size());
        ::_exit(wrote < 0 ? 1 : 0);
    }
    ::close(pipe_ends[1]);
    std::string outcome;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipe_ends[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
            break;
        }
        char piece[256];
        const auto got = ::read(pipe_ends[0], piece, sizeof piece);
        if (got <= 0) {
            ended = true;
        } else {
            outcome.append(piece, static_cast<std::size_t>(got));
        }
    }
    ::close(pipe_ends[0]);
    if (!ended) {
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!ended) {
        return std::nullopt;
    }
    return outcome;
}

// A named pipe where a file is expected: no writer will ever come.
class FaultPipeAsFile : public FaultTestWith<const char*> {};

TEST_P(FaultPipeAsFile, IsAReadErrorNotAWaitForever) {
    const std::string name = GetParam();
    write_file("board.txt", "X10Y20D01\r\n");
    write_file("board.ngc", EarlierProgram);
    fs::remove(name);
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);

    const auto outcome = run_in_child(request_, "board.txt", 10);
    ASSERT_TRUE(outcome.has_value())
        << "the run still waited on the pipe " << name << " after 10 s";
    EXPECT_EQ(*outcome, std::string(kind_text(ErrorKind::ReadError)) + "|" + name);
    expect_nothing_lost(true);
}

INSTANTIATE_TEST_SUITE_P(Files, FaultPipeAsFile, ::testing::Values("board.txt", "Drill.cfg"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(name.find('.'));
                             return name;
                         });

} // namespace
} // namespace drillpath::faults
