// The census, gra-w-zycie-spis, run as its user runs it: the board of a
// seed against the game's own under a fake clock, its fate against the
// viewer's --koniec, shards and their merge (by hand and through GNU
// parallel) against one run, the merge's refusals, --kazda's lines, the
// days of the local time zone, the partial report of a run stopped by
// Ctrl-C or SIGTERM, its progress on a terminal, and every bad input.
#include "helpers.h"
#include "program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono;

struct Ran {
    int status = -1;  // the exit status, or -1
    std::string out;
    std::string errors;
};

// What the shell's `command` prints and how it ends; a Windows build's CR
// LF line ends taken as LF. A Windows build that Wine did not start at all
// is started again, as the other tests do.
Ran Shell(const std::string& command)
{
    Ran ran;
    for (int attempt = 0; attempt < kWineStarts; ++attempt) {
        Program program(Output::Pipe, false, Input::Pipe, {"sh", "-c", command});
        program.Exchange("", true, [](const std::string&) { return false; }, seconds(280));
        const int status = program.WaitForExit(seconds(20));
        ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ran.out = program.output();
        ran.errors = program.errors();
        ran.errors.erase(std::remove(ran.errors.begin(), ran.errors.end(), '\r'), ran.errors.end());
        if (!WineDidNotStart(status, ran.out, ran.errors)) {
            break;
        }
        std::cerr << "Wine did not start: " << command << "; once more\n";
    }
    return ran;
}

// The census with `arguments`, after `before` in the shell's command (the
// environment, say).
std::string CensusLine(const std::vector<std::string>& arguments, const std::string& before = "")
{
    return before + ShellWords(CensusCommand(arguments));
}

Ran Census(const std::vector<std::string>& arguments, const std::string& before = "")
{
    return Shell(CensusLine(arguments, before));
}

// === Reading its JSON ===

// The text of the field `key` of the JSON object `json`: its value, with
// whatever brackets it has, or "" if it has no such field.
std::string Field(const std::string& json, const std::string& key)
{
    const std::string name = "\"" + key + "\":";
    std::size_t at = json.find(name);
    if (at == std::string::npos) {
        return "";
    }
    at = json.find_first_not_of(" \n", at + name.size());
    int depth = 0;
    bool quoted = false;
    std::size_t end = at;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '[' || c == '{')) {
            ++depth;
        } else if (!quoted && (c == ']' || c == '}')) {
            if (depth-- == 0) {
                break;
            }
        } else if (!quoted && depth == 0 && c == ',') {
            break;
        }
    }
    std::string value = json.substr(at, end - at);
    value.erase(value.find_last_not_of(" \n") + 1);
    return value;
}

using Ranges = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The [od, do] pairs of a field.
Ranges PairsOf(const std::string& text)
{
    static const std::regex pair(R"(\[(\d+), (\d+)\])");
    Ranges ranges;
    for (std::sregex_iterator i(text.begin(), text.end(), pair), end; i != end; ++i) {
        ranges.emplace_back(std::stoull((*i)[1]), std::stoull((*i)[2]));
    }
    return ranges;
}

using Counts = std::map<std::string, std::uint64_t>;

// The "key": count pairs of an object, as `losy` and `od_pokolenia` are.
Counts CountsOf(const std::string& text)
{
    static const std::regex count(R"x("([^"]+)": (\d+))x");
    Counts counts;
    for (std::sregex_iterator i(text.begin(), text.end(), count), end; i != end; ++i) {
        counts[(*i)[1]] = std::stoull((*i)[2]);
    }
    return counts;
}

// The JSON of a run without what only one run has: its time, its threads
// and its shard.
std::string WithoutTheRun(std::string json)
{
    for (const std::string key : {"watki", "sekundy", "czesc"}) {
        const std::regex line("\n  \"" + key + "\": [^\n]*");
        json = std::regex_replace(json, line, "");
    }
    return json;
}

// The text report without its line of the threads, the time and the
// speed (or of the files merged), and the shard's line.
std::string WithoutTheRunsLines(const std::string& report)
{
    std::istringstream in(report);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("watki: ", 0) != 0 && line.rfind("scalone pliki: ", 0) != 0 && line.rfind("czesc ", 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

// === --kazda's lines ===

struct Line {
    std::uint64_t seed = 0;
    std::uint64_t from = 0;    // S
    std::uint64_t period = 0;  // P
    int alive = 0;             // at S

    std::string Fate() const
    {
        const std::string since = " od pokolenia " + std::to_string(from);
        return alive == 0 ? "martwe" + since : period == 1 ? "stale" + since : "okres " + std::to_string(period) + since;
    }
};

// The lines of --kazda after its header, which must be there.
std::vector<Line> LinesOf(const std::string& csv)
{
    std::istringstream in(csv);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "ziarno,od_pokolenia,okres,zywe");
    std::vector<Line> lines;
    for (std::string text; std::getline(in, text);) {
        Line l;
        char comma[3] = {};
        std::istringstream fields(text);
        fields >> l.seed >> comma[0] >> l.from >> comma[1] >> l.period >> comma[2] >> l.alive;
        EXPECT_TRUE(fields && fields.peek() == EOF && std::string(comma, 3) == ",,,") << text;
        lines.push_back(l);
    }
    return lines;
}

// The counts by fate and by S of some of those lines, as the JSON gives them.
std::pair<Counts, Counts> Tally(const std::vector<Line>& lines)
{
    Counts fates;
    Counts from;
    for (const Line& l : lines) {
        ++fates[l.alive == 0 ? "martwe" : l.period == 1 ? "stale" : "okres " + std::to_string(l.period)];
        ++from[std::to_string(l.from)];
    }
    return {fates, from};
}

// The board that a dialogue brings to life, or a failure if it is not one:
// "column row" pairs on lines of their own, then 0.
Board BoardOfDialogue(const std::string& dialogue)
{
    EXPECT_TRUE(std::regex_match(dialogue, std::regex(R"(((\d+ \d+)\n)*0\n)"))) << dialogue;
    return FromDialogue(dialogue);
}

// The seeds that the tests look at: the first two (which glibc's srand
// takes alike), a few beside the edge of 2^31, where glibc's seed turns
// negative, the last, and a few from this century.
const std::vector<std::uint64_t> kSeeds = {0,          1,          5,          902,        2147483647,
                                           2147483648, 2147483649, 4294967295, 1767225600, 1799999999};

// === The board and its fate ===

// --plansza's board is the one the C library's rand gives the seed, as the
// game's -1 draws it; --kazda's fate for it is the one that the viewer's
// --koniec finds in the game's stream from that board; both say nothing
// on standard error.
TEST(CensusBoard, IsTheRandomFillAndItsFateTheViewers)
{
    for (const std::uint64_t seed : kSeeds) {
        const std::string s = std::to_string(seed);
        SCOPED_TRACE("seed " + s);
        const Ran dialogue = Census({"--plansza", s});
        ASSERT_EQ(dialogue.status, 0) << dialogue.errors;
        EXPECT_EQ(dialogue.errors, "");
        EXPECT_EQ(BoardOfDialogue(dialogue.out), RandomFill(static_cast<std::time_t>(seed)));

        const Ran viewer = Shell(CensusLine({"--plansza", s}) + " | " + ShellCommand() + " | " +
                                 ShellWords(PacerCommand({"--koniec"})));
        ASSERT_EQ(viewer.status, 0) << viewer.errors;
        const Ran census = Census({s, s, "--kazda"});
        ASSERT_EQ(census.status, 0) << census.errors;
        EXPECT_EQ(census.errors, "");
        const std::vector<Line> lines = LinesOf(census.out);
        ASSERT_EQ(lines.size(), 1U) << census.out;
        EXPECT_EQ(lines[0].seed, seed);
        EXPECT_EQ(lines[0].Fate() + "\n", viewer.out);
    }
}

#ifdef GRA_W_ZYCIE_FAKETIME
// libfaketime keeps a shared memory object and a semaphore in /dev/shm,
// named by the number of each process it is loaded into, and removes them
// only at a normal exit, which the game, killed at the test's end, never
// has: those of processes gone are removed here.
void ForgetFakeClocksOfProcessesGone()
{
    DIR* folder = opendir("/dev/shm");
    if (folder == nullptr) {
        return;
    }
    std::vector<std::string> gone;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        for (const std::string prefix : {"faketime_shm_", "sem.faketime_sem_"}) {
            if (name.rfind(prefix, 0) == 0 && name.size() > prefix.size()) {
                const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
                if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                    gone.push_back("/dev/shm/" + name);
                }
            }
        }
    }
    (void)closedir(folder);
    for (const std::string& path : gone) {
        (void)unlink(path.c_str());
    }
}
#endif

// The game itself, with its clock frozen at the second of a seed (by
// libfaketime, which reaches Wine's programs too), draws on -1 the board
// that --plansza gives for that seed.
TEST(CensusBoard, IsTheGamesOwnUnderAFakeClock)
{
#ifndef GRA_W_ZYCIE_FAKETIME
    GTEST_SKIP() << "libfaketime is not installed (on Debian or Ubuntu: apt-get install faketime)";
#else
    for (const std::uint64_t seed : {std::uint64_t{5}, std::uint64_t{2147483648}, std::uint64_t{4294967295}}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::time_t second = static_cast<std::time_t>(seed);
        char clock[64];
        ASSERT_GT(std::strftime(clock, sizeof clock, "%Y-%m-%d %H:%M:%S", std::gmtime(&second)), 0U);
        // libfaketime is preloaded before a build with AddressSanitizer,
        // whose runtime would rather come first; it works after it too.
        std::vector<std::string> command = {"env", "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0",
                                            std::string("LD_PRELOAD=") + GRA_W_ZYCIE_FAKETIME,
                                            std::string("FAKETIME=") + clock};
        const std::vector<std::string> game = ProgramCommand();
        command.insert(command.end(), game.begin(), game.end());
        Program program(Output::Pipe, false, Input::Pipe, command);
        // The dialogue, its clear, the first board and the clear after it.
        const auto two_clears = [](const std::string& out) {
            const std::size_t first = out.find(kClear);
            return first != std::string::npos && out.find(kClear, first + kClear.size()) != std::string::npos;
        };
        ASSERT_TRUE(program.Exchange("-1\n", false, two_clears, seconds(60)))
            << "the game under faketime showed no board: " << program.output() << program.errors();
        const std::string& out = program.output();
        const std::size_t from = out.find(kClear) + kClear.size();
        std::istringstream lines(out.substr(from, out.find(kClear, from) - from));
        Board shown;
        for (std::string& line : shown.lines) {
            std::getline(lines, line);
        }
        const Ran dialogue = Census({"--plansza", std::to_string(seed)});
        ASSERT_EQ(dialogue.status, 0) << dialogue.errors;
        EXPECT_EQ(BoardOfDialogue(dialogue.out), shown);
    }
    ForgetFakeClocksOfProcessesGone();
#endif
}

// === Reports ===

// The text report says how many boards and which seeds, the table of the
// fates with their shares, where S lies, and the ten longest, each with the
// command that plays it; the histogram is in blocks under a UTF-8 locale and
// in # otherwise, LC_ALL set but empty counting as not set.
TEST(CensusReport, SaysTheFatesTheirShareAndTheLongest)
{
    struct Locale {
        std::string environment;
        bool utf8;
    };
    for (const Locale& l : {Locale{"LC_ALL=C.UTF-8", true}, Locale{"LC_ALL= LC_CTYPE=C LANG=C.UTF-8", false},
                            Locale{"LC_ALL= LC_CTYPE= LANG=pl_PL.UTF-8", true}, Locale{"LC_ALL=C", false}}) {
        SCOPED_TRACE(l.environment);
        const Ran text = Census({"0", "299"}, "env " + l.environment + " ");
        ASSERT_EQ(text.status, 0) << text.errors;
        const Ran json = Census({"0", "299", "--json"});
        ASSERT_EQ(json.status, 0) << json.errors;
        const std::string& r = text.out;
        EXPECT_EQ(r.rfind("spis plansz gry w zycie: 300 plansz, ziarna od 0 do 299\n", 0), 0U) << r;
        EXPECT_TRUE(std::regex_search(r, std::regex(R"(\nwatki: \d+, czas: \d+,\d s, \d+ plansz na sekunde\n)"))) << r;
        for (const auto& [fate, count] : CountsOf(Field(json.out, "losy"))) {
            char share[32];
            (void)std::snprintf(share, sizeof share, "%.1f%%", 100.0 * static_cast<double>(count) / 300);
            std::string shown = share;
            std::replace(shown.begin(), shown.end(), '.', ',');
            std::string row = "\n" + fate;
            row.append(" +").append(std::to_string(count)).append(" +").append(shown).append("\n");
            EXPECT_TRUE(std::regex_search(r, std::regex(row))) << row << r;
        }
        EXPECT_TRUE(std::regex_search(
            r, std::regex(R"(\nlos od pokolenia S: mediana \d+, 90\. percentyl \d+, 99\. percentyl \d+, najwiecej \d+\n)")))
            << r;
        const bool blocks = r.find("\u2588") != std::string::npos;
        EXPECT_EQ(blocks, l.utf8) << r;
        EXPECT_EQ(r.find('#') != std::string::npos, !l.utf8) << r;
        // The longest, as the JSON has them, each with its command.
        const std::regex longest(R"x(\{"ziarno": (\d+), "od_pokolenia": (\d+), "okres": (\d+), "los": "([^"]+)")x");
        const std::string list = Field(json.out, "najdluzsze");
        int n = 0;
        for (std::sregex_iterator i(list.begin(), list.end(), longest), end; i != end; ++i) {
            const std::string seed = (*i)[1];
            const std::string entry = std::to_string(++n) + ". ziarno " + seed + " (";
            const std::size_t at = r.find(entry);
            ASSERT_NE(at, std::string::npos) << entry << "\n" << r;
            const std::size_t line_end = r.find('\n', at);
            EXPECT_EQ(r.substr(line_end - ((*i)[4].str() + " od pokolenia " + (*i)[2].str()).size(),
                               ((*i)[4].str() + " od pokolenia " + (*i)[2].str()).size()),
                      (*i)[4].str() + " od pokolenia " + (*i)[2].str());
            EXPECT_EQ(r.substr(line_end + 1, r.find('\n', line_end + 1) - line_end - 1),
                      "      gra-w-zycie-spis --plansza " + seed + " | gra-w-zycie-graj -");
        }
        EXPECT_EQ(n, 10);
    }
}

// The ten longest are those of the most generations S + P, ties by the
// smaller seed, and the JSON's counts are those of every board's line.
TEST(CensusReport, JsonCountsAreThoseOfEveryBoard)
{
    const Ran json = Census({"1000", "1599", "--json", "--watki", "3"});
    ASSERT_EQ(json.status, 0) << json.errors;
    const Ran csv = Census({"1000", "1599", "--kazda", "--watki", "5"});
    ASSERT_EQ(csv.status, 0) << csv.errors;
    std::vector<Line> lines = LinesOf(csv.out);
    ASSERT_EQ(lines.size(), 600U);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].seed, 1000 + i) << "--kazda's lines are not in seed order";
    }
    EXPECT_EQ(Field(json.out, "zakres"), "[1000, 1599]");
    EXPECT_EQ(Field(json.out, "ziarna"), "[[1000, 1599]]");
    EXPECT_EQ(Field(json.out, "plansze"), "600");
    EXPECT_EQ(Field(json.out, "czesc"), "");
    const auto [fates, from] = Tally(lines);
    EXPECT_EQ(CountsOf(Field(json.out, "losy")), fates);
    EXPECT_EQ(CountsOf(Field(json.out, "od_pokolenia")), from);
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
        return a.from + a.period != b.from + b.period ? a.from + a.period > b.from + b.period : a.seed < b.seed;
    });
    std::string longest = "[";
    for (std::size_t i = 0; i < 10; ++i) {
        const Line& l = lines[i];
        longest += std::string(i > 0 ? "," : "") + "\n    {\"ziarno\": " + std::to_string(l.seed) +
                   ", \"od_pokolenia\": " + std::to_string(l.from) + ", \"okres\": " + std::to_string(l.period) +
                   ", \"los\": \"" + l.Fate().substr(0, l.Fate().find(" od ")) + "\", \"zywe\": " +
                   std::to_string(l.alive) + "}";
    }
    EXPECT_EQ(Field(json.out, "najdluzsze"), longest + "\n  ]");
}

// The median, the 90th and 99th percentiles (by the nearest rank) and the
// largest S of the report are those of every board's S.
TEST(CensusReport, PercentilesAreThoseOfEveryBoard)
{
    const Ran text = Census({"3000", "3999"});
    ASSERT_EQ(text.status, 0) << text.errors;
    const Ran csv = Census({"3000", "3999", "--kazda"});
    ASSERT_EQ(csv.status, 0) << csv.errors;
    std::vector<std::uint64_t> from;
    for (const Line& l : LinesOf(csv.out)) {
        from.push_back(l.from);
    }
    ASSERT_EQ(from.size(), 1000U);
    std::sort(from.begin(), from.end());
    const auto rank = [&](std::size_t thousandths) {
        return from[(from.size() * thousandths + 999) / 1000 - 1];
    };
    const std::string line = "\nlos od pokolenia S: mediana " + std::to_string(rank(500)) + ", 90. percentyl " +
                             std::to_string(rank(900)) + ", 99. percentyl " + std::to_string(rank(990)) +
                             ", najwiecej " + std::to_string(from.back()) + "\n";
    EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;
}

// === Shards ===

// N shards hold every seed once, in order, and --scal of their results is
// the report of one run, but for its time and threads: for ranges that N
// divides and that it does not, and for more shards than seeds.
TEST(CensusShards, TogetherAreOneRun)
{
    struct Case {
        std::uint64_t from, to, shards;
    };
    for (const Case& c : {Case{0, 299, 3}, Case{4294967000, 4294967295, 7}, Case{10, 14, 8}}) {
        const std::string from = std::to_string(c.from);
        const std::string to = std::to_string(c.to);
        SCOPED_TRACE(testing::Message() << from << " to " << to << " in " << c.shards);
        const Ran whole = Census({from, to, "--json"});
        ASSERT_EQ(whole.status, 0) << whole.errors;
        const Ran whole_text = Census({from, to});
        std::vector<std::unique_ptr<TemporaryFile>> files;
        std::vector<std::string> merge = {"--scal"};
        std::uint64_t next = c.from;
        for (std::uint64_t k = 1; k <= c.shards; ++k) {
            const std::string part = std::to_string(k) + "/" + std::to_string(c.shards);
            const Ran shard = Census({from, to, "--czesc", part, "--json", "--watki", "2"});
            ASSERT_EQ(shard.status, 0) << shard.errors;
            EXPECT_EQ(Field(shard.out, "czesc"), "\"" + part + "\"");
            EXPECT_EQ(PairsOf(Field(shard.out, "zakres")), Ranges({{c.from, c.to}}));
            for (const auto& [od, last] : PairsOf(Field(shard.out, "ziarna"))) {
                EXPECT_EQ(od, next) << part;
                next = last + 1;
            }
            files.push_back(std::make_unique<TemporaryFile>("shard-" + std::to_string(k) + ".json"));
            std::ofstream(files.back()->path()) << shard.out;
            merge.push_back(files.back()->path());
        }
        EXPECT_EQ(next, c.to + 1);
        merge.push_back("--json");
        const Ran merged = Census(merge);
        ASSERT_EQ(merged.status, 0) << merged.errors;
        EXPECT_EQ(WithoutTheRun(merged.out), WithoutTheRun(whole.out));
        merge.pop_back();
        const Ran merged_text = Census(merge);
        ASSERT_EQ(merged_text.status, 0) << merged_text.errors;
        EXPECT_NE(merged_text.out.find("\nscalone pliki: " + std::to_string(c.shards) + "\n"), std::string::npos);
        EXPECT_EQ(WithoutTheRunsLines(merged_text.out), WithoutTheRunsLines(whole_text.out));
    }
}

// GNU parallel runs the shards, four at a time, each to a file of its own,
// as docs/ shows it for many machines; their merge is one run.
TEST(CensusShards, ThroughGnuParallel)
{
    TemporaryFile folder("parallel");
    ASSERT_EQ(Shell("mkdir " + ShellQuote(folder.path())).status, 0);
    const Ran shards = Shell("parallel -j 4 " + CensusLine({"2000", "2599", "--json", "--watki", "2", "--czesc"}) +
                             " {}/6 '>' " + ShellQuote(folder.path()) + "/czesc-{}.json ::: 1 2 3 4 5 6");
    ASSERT_EQ(shards.status, 0) << shards.errors;
    const Ran merged = Shell(CensusLine({"--json", "--scal"}) + " " + ShellQuote(folder.path()) + "/czesc-*.json");
    (void)Shell("rm -r " + ShellQuote(folder.path()));
    ASSERT_EQ(merged.status, 0) << merged.errors;
    const Ran whole = Census({"2000", "2599", "--json"});
    ASSERT_EQ(whole.status, 0) << whole.errors;
    EXPECT_EQ(WithoutTheRun(merged.out), WithoutTheRun(whole.out));
}

// --scal refuses, with status 1, one line and nothing on standard output:
// shards that overlap, naming the file and a seed counted twice; shards
// with seeds missing, naming the first; and files that are not its JSON.
TEST(CensusMerge, RefusesOverlapsGapsAndOtherFiles)
{
    const auto shard = [](const std::string& from, const std::string& to, const std::string& part) {
        const Ran ran = Census({from, to, "--czesc", part, "--json"});
        EXPECT_EQ(ran.status, 0) << ran.errors;
        return ran.out;
    };
    TemporaryFile a("a.json");
    TemporaryFile b("b.json");
    TemporaryFile c("c.json");
    TemporaryFile other("other.json");
    std::ofstream(a.path()) << shard("100", "159", "1/3");  // 100 to 119
    std::ofstream(b.path()) << shard("100", "159", "3/3");  // 140 to 159
    std::ofstream(c.path()) << shard("110", "129", "1/1");  // 110 to 129
    const std::string json = shard("100", "159", "2/3");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::string line;
    };
    const std::string not_json = ": to nie wynik gra-w-zycie-spis --json";
    const std::vector<std::pair<const char*, std::string>> others = {
        {"NotJson", "zakres: [1, 2]"},
        {"AnotherProgram", "{\"program\": \"gra-w-zycie-wzor 1.5.0\"}"},
        {"CountsDoNotAddUp", std::regex_replace(json, std::regex("\"plansze\": 20"), "\"plansze\": 21")},
        {"CutShort", json.substr(0, json.size() / 2)},
    };
    for (const auto& [name, text] : others) {
        SCOPED_TRACE(name);
        std::ofstream(other.path()) << text;
        const Ran ran = Census({"--scal", other.path()});
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.errors.rfind("gra-w-zycie-spis: " + other.path() + ": ", 0), 0U) << ran.errors;
        EXPECT_EQ(std::count(ran.errors.begin(), ran.errors.end(), '\n'), 1) << ran.errors;
    }
    for (const Case& k : {
             Case{"Overlap", {a.path(), c.path()},
                  "gra-w-zycie-spis: " + c.path() + ": ziarno 110 policzone dwa razy, tez w " + a.path()},
             Case{"Gap", {a.path(), b.path()},
                  "gra-w-zycie-spis: " + a.path() +
                      ": brak ziarna 120: nie ma go w zadnym pliku, a zakres od 100 do 159 je obejmuje"},
             Case{"Missing", {a.path() + ".nie-ma"},
                  "gra-w-zycie-spis: " + a.path() + ".nie-ma: nie da sie otworzyc pliku: nie ma takiego pliku"},
         }) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> arguments = {"--scal"};
        arguments.insert(arguments.end(), k.files.begin(), k.files.end());
        const Ran ran = Census(arguments);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.errors, k.line + "\n");
    }
}

// === Days ===

// --dzien gives the seconds of the day in the local time zone, from its
// midnight: 86,400, or 82,800 and 90,000 on the days that Poland's clocks
// go forward and back.
TEST(CensusDay, HasTheSecondsOfTheLocalDay)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows C library reads TZ in a form of its own (CET-1CEST), with the United States' "
                        "rules for summer time, and no names of zones";
    }
    struct Day {
        const char* date;
        std::uint64_t midnight;  // in Warsaw, as a second of the clock
        std::uint64_t seconds;
    };
    for (const Day& d : {Day{"2027-01-04", 1799017200, 86400}, Day{"2027-03-28", 1806188400, 82800},
                         Day{"2027-10-31", 1824933600, 90000}, Day{"2024-02-29", 1709161200, 86400},
                         Day{"2000-02-29", 951778800, 86400}}) {
        SCOPED_TRACE(d.date);
        // One board of the day is enough to see its range.
        const Ran ran = Census({"--dzien", d.date, "--czesc", "1/" + std::to_string(d.seconds), "--json"},
                               "env TZ=Europe/Warsaw ");
        ASSERT_EQ(ran.status, 0) << ran.errors;
        EXPECT_EQ(Field(ran.out, "zakres"),
                  "[" + std::to_string(d.midnight) + ", " + std::to_string(d.midnight + d.seconds - 1) + "]");
        EXPECT_EQ(Field(ran.out, "ziarna"), "[[" + std::to_string(d.midnight) + ", " + std::to_string(d.midnight) + "]]");
    }
}

// The last day whose seconds are all seeds ends at the last seed,
// 4294967295: in a zone whose midnight falls there, it is taken, and a
// second later it is refused.
TEST(CensusDay, TheLastWholeDayEndsAtTheLastSeed)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "the Windows C library reads no seconds in TZ";
    }
    const Ran last = Census({"--dzien", "2106-02-06", "--czesc", "1/86400", "--json"}, "env TZ=ABC+06:28:16 ");
    ASSERT_EQ(last.status, 0) << last.errors;
    EXPECT_EQ(Field(last.out, "zakres"), "[4294880896, 4294967295]");
    const Ran past = Census({"--dzien", "2106-02-06"}, "env TZ=ABC+06:28:17 ");
    EXPECT_EQ(past.status, 2);
    EXPECT_EQ(past.errors, "gra-w-zycie-spis: --dzien 2106-02-06: sekundy tego dnia nie sa ziarnami od 0 do 4294967295 "
                           "(wiecej: gra-w-zycie-spis --help)\n");
}

// With no seeds and no day, the day is today.
TEST(CensusDay, IsTodayWithoutSeeds)
{
    const std::time_t before = std::time(nullptr);
    const Ran today = Census({"--czesc", "1/86400", "--json"}, "env TZ=UTC ");
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(today.status, 0) << today.errors;
    const Ranges range = PairsOf(Field(today.out, "zakres"));
    ASSERT_EQ(range.size(), 1U) << today.out;
    const auto midnight = [](std::time_t t) { return static_cast<std::uint64_t>(t - t % 86400); };
    EXPECT_TRUE(range[0].first == midnight(before) || range[0].first == midnight(after)) << today.out;
    EXPECT_EQ(range[0].second, range[0].first + 86399);
}

// === Stopped early ===

// The CPU time that process `pid` has taken so far, in clock ticks.
long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stoll(field);
        }
    }
    return ticks;
}

// The census of `arguments` with its output into `out` and its errors into
// `errors`, sent `signal` once it has been counting for a while (a fifth of
// a second of processor time, or under Wine, whose start takes some too,
// three seconds), and its exit status.
int Stopped(const std::vector<std::string>& arguments, int signal, const std::string& out, const std::string& errors)
{
    const std::vector<std::string> words = {"sh", "-c",
                                            "exec " + CensusLine(arguments) + " >" + ShellQuote(out) + " 2>" +
                                                ShellQuote(errors)};
    const std::vector<char*> argv = Argv(words);
    const pid_t pid = fork();
    if (pid == 0) {
        Exec(argv);
    }
    const auto deadline = steady_clock::now() + seconds(120);
    const long long counting = WindowsBuild() ? sysconf(_SC_CLK_TCK) * 3 : sysconf(_SC_CLK_TCK) / 5;
    while (CpuTicks(pid) < counting && steady_clock::now() < deadline) {
        usleep(10000);
    }
    kill(pid, signal);
    // It ends within a second; one that has not in a minute is killed, and
    // its status is no exit.
    int status = 0;
    const auto end = steady_clock::now() + seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class CensusStopped : public testing::TestWithParam<int> {};

// Ctrl-C (SIGINT) or SIGTERM ends it with 130 or 143, and the JSON of the
// boards counted: its ranges are exactly those boards, whose counts are
// those of --kazda for the same seeds; the text report says first that it
// is partial.
TEST_P(CensusStopped, ReportsExactlyTheBoardsCounted)
{
    const int signal = GetParam();
    if (WindowsBuild() && signal == SIGTERM) {
        GTEST_SKIP() << "Wine ends a Windows program on SIGTERM, which Windows does not send; Ctrl-C it passes on";
    }
    TemporaryFile out("stopped.json");
    TemporaryFile errors("stopped.err");
    const std::vector<std::string> range = {"0", "99999999"};
    std::vector<std::string> arguments = range;
    arguments.push_back("--json");
    EXPECT_EQ(Stopped(arguments, signal, out.path(), errors.path()), 128 + signal);
    const std::string json = Read(out.path());
    const std::uint64_t counted = std::stoull(Field(json, "plansze"));
    EXPECT_EQ(Read(errors.path()), "przerwano: " + std::to_string(counted) + " z 100000000 plansz\n");
    EXPECT_EQ(Field(json, "przerwano"), "true");
    const Ranges ranges = PairsOf(Field(json, "ziarna"));
    ASSERT_FALSE(ranges.empty()) << json;
    std::uint64_t in_ranges = 0;
    for (const auto& [from, to] : ranges) {
        in_ranges += to - from + 1;
    }
    EXPECT_EQ(in_ranges, counted);
    const Ran every = Census({"0", std::to_string(ranges.back().second), "--kazda"});
    ASSERT_EQ(every.status, 0) << every.errors;
    std::vector<Line> lines;
    for (const Line& l : LinesOf(every.out)) {
        if (std::any_of(ranges.begin(), ranges.end(),
                        [&](const auto& r) { return r.first <= l.seed && l.seed <= r.second; })) {
            lines.push_back(l);
        }
    }
    const auto [fates, from] = Tally(lines);
    EXPECT_EQ(CountsOf(Field(json, "losy")), fates);
    EXPECT_EQ(CountsOf(Field(json, "od_pokolenia")), from);

    const int text_status = Stopped(range, signal, out.path(), errors.path());
    EXPECT_EQ(text_status, 128 + signal);
    const std::string text = Read(out.path());
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(^przerwano: \d+ z 100000000 plansz\nspis plansz gry w zycie: )")))
        << text;
    EXPECT_EQ(Read(errors.path()), "");
}

// With --kazda, the lines are those of the boards finished, in seed order,
// each as a run that was not stopped gives it, and standard error says it
// is partial.
TEST_P(CensusStopped, KazdaHoldsTheFinishedBoardsOnly)
{
    const int signal = GetParam();
    if (WindowsBuild() && signal == SIGTERM) {
        GTEST_SKIP() << "Wine ends a Windows program on SIGTERM, which Windows does not send; Ctrl-C it passes on";
    }
    TemporaryFile out("stopped.csv");
    TemporaryFile errors("stopped.err");
    EXPECT_EQ(Stopped({"50000", "99999999", "--kazda"}, signal, out.path(), errors.path()), 128 + signal);
    const std::vector<Line> lines = LinesOf(Read(out.path()));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Read(errors.path()), "przerwano: " + std::to_string(lines.size()) + " z 99950000 plansz\n");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_LT(lines[i - 1].seed, lines[i].seed) << "not in seed order at line " << i + 1;
    }
    const Ran every = Census({"50000", std::to_string(lines.back().seed), "--kazda"});
    ASSERT_EQ(every.status, 0) << every.errors;
    const std::vector<Line> all = LinesOf(every.out);
    for (const Line& l : lines) {
        const Line& same = all[static_cast<std::size_t>(l.seed - 50000)];
        ASSERT_EQ(l.seed, same.seed);
        EXPECT_EQ(l.Fate() + " " + std::to_string(l.alive), same.Fate() + " " + std::to_string(same.alive))
            << "seed " << l.seed;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CensusStopped, testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "CtrlC" : "Sigterm"; });

// On a terminal, standard error shows the progress on one line, which is
// taken away at the end; the report goes to standard output as ever.
TEST(CensusProgress, OnATerminalOnlyAndTakenAwayAtTheEnd)
{
    if (WindowsBuild()) {
        GTEST_SKIP() << "under Wine a Windows program's standard error is no terminal of its own";
    }
    TemporaryFile out("progress.json");
    Watched run({"sh", "-c", "exec " + CensusLine({"0", "49999", "--json", "--watki", "2"}) + " 2>&1 >" +
                                 ShellQuote(out.path())});
    const std::regex progress(R"( *\d+,\d% +\d+ z 50000 plansz +\d+/s +zostalo .*)");
    ASSERT_TRUE(run.Until([&] { return std::regex_match(run.screen().line(0), progress); },
                          seconds(120)))
        << run.screen().text();
    EXPECT_TRUE(run.Until([&] { return run.screen().line(0).empty(); }, seconds(240))) << run.screen().text();
    ASSERT_NE(run.terminal().WaitForExit(seconds(30)), -1);
    EXPECT_EQ(Field(Read(out.path()), "plansze"), "50000");
}

// === Bad input ===

struct BadInput {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;  // after "gra-w-zycie-spis: "
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class CensusRefuses : public testing::TestWithParam<BadInput> {};

// Each in one line of Polish on standard error, status 2, and nothing on
// standard output.
TEST_P(CensusRefuses, InOneLineWithStatusTwo)
{
    const BadInput& c = GetParam();
    const Ran ran = Census(c.arguments);
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.errors, "gra-w-zycie-spis: " + c.line + " (wiecej: gra-w-zycie-spis --help)\n");
}

const std::string kNotASeed = ": to nie liczba od 0 do 4294967295";
const std::string kNotAPart = ": podaj K/N, czesc K z N, K od 1 do N";

INSTANTIATE_TEST_SUITE_P(Arguments, CensusRefuses, testing::Values(
    BadInput{"NotANumber", {"x", "5"}, "ziarno x" + kNotASeed},
    BadInput{"Negative", {"-1", "5"}, "ziarno -1" + kNotASeed},
    BadInput{"TooLarge", {"0", "4294967296"}, "ziarno 4294967296" + kNotASeed},
    BadInput{"FarTooLarge", {"0", "99999999999999999999999"}, "ziarno 99999999999999999999999" + kNotASeed},
    BadInput{"FromAfterTo", {"5", "3"}, "OD wieksze niz DO: 5 > 3"},
    BadInput{"OneSeed", {"5"}, "podaj dwa ziarna, OD i DO, albo zadnego"},
    BadInput{"ThreeSeeds", {"1", "2", "3"}, "podaj dwa ziarna, OD i DO, albo zadnego"},
    BadInput{"PartZero", {"0", "9", "--czesc", "0/3"}, "--czesc 0/3" + kNotAPart},
    BadInput{"PartPastTheLast", {"0", "9", "--czesc", "4/3"}, "--czesc 4/3" + kNotAPart},
    BadInput{"PartNotNumbers", {"0", "9", "--czesc", "a/b"}, "--czesc a/b" + kNotAPart},
    BadInput{"PartWithoutSlash", {"0", "9", "--czesc", "3"}, "--czesc 3" + kNotAPart},
    BadInput{"PartOfNone", {"0", "9", "--czesc", "0/0"}, "--czesc 0/0" + kNotAPart},
    BadInput{"NoSuchDay", {"--dzien", "2027-02-29"}, "--dzien 2027-02-29: nie ma takiego dnia"},
    BadInput{"NoLeapDayInACentury", {"--dzien", "2100-02-29"}, "--dzien 2100-02-29: nie ma takiego dnia"},
    BadInput{"NoSuchDayInApril", {"--dzien", "2027-04-31"}, "--dzien 2027-04-31: nie ma takiego dnia"},
    BadInput{"NoSuchMonth", {"--dzien", "2027-13-01"}, "--dzien 2027-13-01: nie ma takiego dnia"},
    BadInput{"DayZero", {"--dzien", "2027-01-00"}, "--dzien 2027-01-00: nie ma takiego dnia"},
    BadInput{"NotADate", {"--dzien", "4.01.2027"},
             "--dzien 4.01.2027: podaj dzien jako RRRR-MM-DD, na przyklad 2027-01-04"},
    BadInput{"DayBeforeTheSeeds", {"--dzien", "1969-12-31"},
             "--dzien 1969-12-31: sekundy tego dnia nie sa ziarnami od 0 do 4294967295"},
    BadInput{"DayAndRange", {"--dzien", "2027-01-04", "0", "9"}, "podaj OD DO albo --dzien, nie oba"},
    BadInput{"NoThreads", {"0", "9", "--watki", "0"}, "--watki 0: podaj liczbe watkow od 1 do 1024"},
    BadInput{"ThreadsNotANumber", {"0", "9", "--watki", "dwa"}, "--watki dwa: podaj liczbe watkow od 1 do 1024"},
    BadInput{"ThreadsMissing", {"0", "9", "--watki"}, "--watki chce liczby watkow"},
    BadInput{"UnknownOption", {"0", "9", "--szybko"}, "nieznana opcja --szybko"},
    BadInput{"JsonAndKazda", {"0", "9", "--json", "--kazda"}, "--json i --kazda razem nie: oba pisza na standardowe wyjscie"},
    BadInput{"BoardAndRange", {"--plansza", "5", "0", "9"}, "--plansza S bierze tylko ziarno"},
    BadInput{"BoardNotASeed", {"--plansza", "4294967296"}, "ziarno 4294967296" + kNotASeed},
    BadInput{"MergeNothing", {"--scal"}, "--scal: podaj pliki z wynikami --json"},
    BadInput{"MergeAndPart", {"--scal", "a.json", "--czesc", "1/2"}, "--scal bierze tylko pliki i --json"},
    BadInput{"Repeated", {"0", "9", "--json", "--json"}, "powtorzona opcja --json"}),
    [](const auto& info) { return std::string(info.param.name); });

// === Reports at their edges ===
//
// --scal reports what its files hold, so that files made here put the
// report's shares and percentiles at the edges of its rules, with counts no
// run of a few seconds would give.

using Fates = std::vector<std::pair<std::string, std::uint64_t>>;

// The JSON of a census of the seeds `first` to `last`, in the runs `seeds`
// (as the JSON writes them), of `boards` boards, with `fates` and `from` (S
// and its count) as its counts, and `longest`.
std::string MadeJson(std::uint64_t first, std::uint64_t last, const std::string& seeds, std::uint64_t boards,
                     const Fates& fates, const Fates& from, const std::string& longest)
{
    const auto object = [](const Fates& counts) {
        std::string text;
        for (const auto& [key, count] : counts) {
            text += (text.empty() ? "\"" : ", \"") + key + "\": " + std::to_string(count);
        }
        return "{" + text + "}";
    };
    return "{\n  \"program\": \"gra-w-zycie-spis 1.5.0\",\n  \"zakres\": [" + std::to_string(first) + ", " +
           std::to_string(last) + "],\n  \"ziarna\": " + seeds + ",\n  \"plansze\": " + std::to_string(boards) +
           ",\n  \"przerwano\": false,\n  \"losy\": " + object(fates) + ",\n  \"od_pokolenia\": " + object(from) +
           ",\n  \"najdluzsze\": " + longest + "\n}\n";
}

// The same of `boards` boards, seeds 0 on, with no longest.
std::string MadeJson(std::uint64_t boards, const Fates& fates, const Fates& from)
{
    return MadeJson(0, boards - 1, "[[0, " + std::to_string(boards - 1) + "]]", boards, fates, from, "[]");
}

// The text report of --scal of `json`.
Ran Merged(const std::string& json)
{
    TemporaryFile file("made.json");
    std::ofstream(file.path()) << json;
    return Census({"--scal", file.path()});
}

// A share is shown with one decimal, and "<0,1%" only where it would round
// to 0,0%: on either side of a twentieth of a percent, and at a third and
// at all.
TEST(CensusReport, SharesOnEitherSideOfTheirRounding)
{
    struct Case {
        std::uint64_t dead, boards;
        std::string shown;
    };
    for (const Case& c : {Case{1, 2001, "<0,1%"}, Case{1, 2000, "0,1%"}, Case{2, 3000, "0,1%"}, Case{2, 4001, "<0,1%"},
                          Case{1, 3, "33,3%"}, Case{2, 3, "66,7%"}, Case{5, 5, "100,0%"}}) {
        SCOPED_TRACE(testing::Message() << c.dead << " of " << c.boards);
        Fates fates = {{"martwe", c.dead}};
        if (c.boards > c.dead) {
            fates.emplace_back("stale", c.boards - c.dead);
        }
        const Ran ran = Merged(MadeJson(c.boards, fates, {{"3", c.boards}}));
        ASSERT_EQ(ran.status, 0) << ran.errors;
        EXPECT_TRUE(std::regex_search(ran.out, std::regex("\nmartwe +" + std::to_string(c.dead) + " +" + c.shown + "\n")))
            << ran.out;
    }
}

// The median and the 90th and 99th percentiles are the smallest S that so
// many boards, rounded up, have reached: at counts that reach a rank
// exactly, that fall between two ranks, and of one board.
TEST(CensusReport, PercentilesByTheNearestRank)
{
    struct Case {
        const char* name;
        Fates from;
        std::string line;  // after "los od pokolenia S: "
    };
    for (const Case& c : {
             Case{"RanksReachedExactly", {{"0", 499}, {"5", 1}, {"7", 400}, {"9", 90}, {"12", 9}, {"30", 1}},
                  "mediana 5, 90. percentyl 7, 99. percentyl 9, najwiecej 30"},
             Case{"RanksBetween", {{"1", 3}, {"2", 1}, {"3", 3}}, "mediana 2, 90. percentyl 3, 99. percentyl 3, najwiecej 3"},
             Case{"OneInTenLate", {{"0", 9}, {"100", 1}}, "mediana 0, 90. percentyl 0, 99. percentyl 100, najwiecej 100"},
             Case{"OneInAHundredLate", {{"4", 99}, {"8", 1}}, "mediana 4, 90. percentyl 4, 99. percentyl 4, najwiecej 8"},
             Case{"OneBoard", {{"42", 1}}, "mediana 42, 90. percentyl 42, 99. percentyl 42, najwiecej 42"},
         }) {
        SCOPED_TRACE(c.name);
        std::uint64_t boards = 0;
        for (const auto& [s, count] : c.from) {
            boards += count;
        }
        const Ran ran = Merged(MadeJson(boards, {{"stale", boards}}, c.from));
        ASSERT_EQ(ran.status, 0) << ran.errors;
        EXPECT_NE(ran.out.find("\nlos od pokolenia S: " + c.line + "\n"), std::string::npos) << ran.out;
    }
}

// --scal takes files that meet, seed after seed, and refuses, naming the
// seed, files that overlap by one seed or leave one out; of one file, runs
// of seeds that overlap by one, fates that count fewer boards than it has,
// and a longest board that is dead but said not to be.
TEST(CensusMerge, AtTheEdgesOfItsChecks)
{
    const auto file = [](std::uint64_t first, std::uint64_t last) {
        const std::uint64_t boards = last - first + 1;
        return MadeJson(first, last, "[[" + std::to_string(first) + ", " + std::to_string(last) + "]]", boards,
                        {{"stale", boards}}, {{"3", boards}}, "[]");
    };
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int status;
        std::string said;  // the first line on standard output or error, each file's name in it as {0}, {1}
    };
    for (const Case& c : {
             Case{"Meet", {file(0, 9), file(10, 19)}, 0, "spis plansz gry w zycie: 20 plansz, ziarna od 0 do 19"},
             Case{"OverlapByOne", {file(0, 9), file(9, 19)}, 1,
                  "gra-w-zycie-spis: {1}: ziarno 9 policzone dwa razy, tez w {0}"},
             Case{"OneLeftOut", {file(0, 9), file(11, 19)}, 1,
                  "gra-w-zycie-spis: brak ziarna 10: nie ma go w zadnym pliku, a zakres od 0 do 19 je obejmuje"},
             Case{"RunsOverlapByOne", {MadeJson(0, 9, "[[0, 4], [4, 9]]", 11, {{"stale", 11}}, {{"3", 11}}, "[]")}, 1,
                  "gra-w-zycie-spis: {0}: ziarna nie sa rosnacymi parami [od, do] w zakresie"},
             Case{"FatesShort", {MadeJson(0, 9, "[[0, 9]]", 10, {{"stale", 9}}, {{"3", 10}}, "[]")}, 1,
                  "gra-w-zycie-spis: {0}: losy nie sumuja sie do liczby plansz"},
             Case{"LongestDeadButPeriodic",
                  {MadeJson(0, 9, "[[0, 9]]", 10, {{"stale", 10}}, {{"3", 10}},
                            R"([{"ziarno": 3, "od_pokolenia": 3, "okres": 2, "los": "okres 2", "zywe": 0}])")},
                  1, "gra-w-zycie-spis: {0}: najdluzsze: zly wpis"},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TemporaryFile>> files;
        std::vector<std::string> arguments = {"--scal"};
        std::string said = c.said;
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            files.push_back(std::make_unique<TemporaryFile>("edge-" + std::to_string(i) + ".json"));
            std::ofstream(files.back()->path()) << c.files[i];
            arguments.push_back(files.back()->path());
            const std::string name = "{" + std::to_string(i) + "}";
            if (const std::size_t at = said.find(name); at != std::string::npos) {
                said.replace(at, name.size(), files.back()->path());
            }
        }
        const Ran ran = Census(arguments);
        EXPECT_EQ(ran.status, c.status);
        const std::string& shown = c.status == 0 ? ran.out : ran.errors;
        EXPECT_EQ(shown.substr(0, shown.find('\n')), said) << ran.out << ran.errors;
        if (c.status != 0) {
            EXPECT_EQ(ran.out, "");
        }
    }
}

// The ten longest of files merged are the ten longest of them all, ties
// to the smaller seed: of two files given the later first, and of a file
// with nine and one with a tenth that lives shorter than all nine.
TEST(CensusMerge, TheLongestOfAllTheFiles)
{
    // A file of the seeds `first` on, each of which lives 100 + the number
    // given for it generations: S of that, P 2.
    const auto file = [](std::uint64_t first, const std::vector<int>& lives) {
        std::string longest;
        std::map<int, std::uint64_t> counts;
        for (std::size_t i = 0; i < lives.size(); ++i) {
            longest += std::string(i > 0 ? ", " : "") + "{\"ziarno\": " + std::to_string(first + i) +
                       ", \"od_pokolenia\": " + std::to_string(98 + lives[i]) +
                       ", \"okres\": 2, \"los\": \"okres 2\", \"zywe\": 6}";
            ++counts[98 + lives[i]];
        }
        Fates from;
        for (const auto& [s, count] : counts) {
            from.emplace_back(std::to_string(s), count);
        }
        const std::uint64_t last = first + lives.size() - 1;
        return MadeJson(first, last, "[[" + std::to_string(first) + ", " + std::to_string(last) + "]]", lives.size(),
                        {{"okres 2", lives.size()}}, from, "[" + longest + "]");
    };
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<int> seeds;  // of the longest, in order
    };
    for (const Case& c : {
             Case{"TiesGivenTheLaterFirst", {file(8, {5}), file(7, {5})}, {7, 8}},
             Case{"NineAndAShorterTenth", {file(0, {9, 8, 7, 6, 5, 4, 3, 2, 1}), file(9, {0})}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
             Case{"TenAndALongerEleventh", {file(0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), file(10, {2})}, {10, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<TemporaryFile>> files;
        std::vector<std::string> arguments = {"--scal"};
        for (const std::string& text : c.files) {
            files.push_back(std::make_unique<TemporaryFile>("longest-" + std::to_string(files.size()) + ".json"));
            std::ofstream(files.back()->path()) << text;
            arguments.push_back(files.back()->path());
        }
        const Ran merged = Census(arguments);
        ASSERT_EQ(merged.status, 0) << merged.errors;
        std::vector<int> seeds;
        static const std::regex entry(R"(\n +\d+\. ziarno (\d+) \()");
        for (std::sregex_iterator i(merged.out.begin(), merged.out.end(), entry), end; i != end; ++i) {
            seeds.push_back(std::stoi((*i)[1]));
        }
        EXPECT_EQ(seeds, c.seeds) << merged.out;
    }
}

}  // namespace
