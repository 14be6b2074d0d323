// The microag-assess program on built files: a study of two groups whose
// better one and exact p-value are known, the same study as CSV and JSON, the
// reference taken from JSON results or from a front file, a study of real
// microag runs, every refusal with its message and status 2, and the
// pictures: real PNG and SVG files of the expected size, and the message
// when gnuplot is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assess/plot.hpp"
#include "support/fixtures.hpp"
#include "support/process.hpp"

namespace {

// Runs the built program as a separate process, so the tests see what a user sees: the exit status
// in state, standard output in salida and standard error in errors.
ProcessResult evalua(const std::vector<std::string>& arguments) {
  return runProgram(MICROAG_ASSESS_PROGRAM, arguments);
}

// Points of ZDT1's front f2 = 1 - sqrt(f1), moved away from it by d in both
// objectives.
std::string zdt1Front(double d) {
  // Writes 21 points, one per line, with the six decimals of std::to_string. For d = 0.01 the
  // first line is "0.010000 1.010000". A larger d worsens both objectives of every point by the
  // same amount.
  std::string text;
  for (int i = 0; i <= 20; ++i) {
    const double f1 = i / 20.0;
    text += std::to_string(f1 + d) + " " + std::to_string(1.0 - std::sqrt(f1) + d) + " \n";
  }
  return text;
}

// Two groups of five files: A's fronts 0.01 to 0.05 from ZDT1's front, B's
// 0.2 to 0.24; every indicator but spacing puts all of A before all of B.
class Study : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, in a fresh folder. The temporary streams close at the
  // end of their statements, so the files are complete before the program reads them.
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      a.push_back(dir.file("a-" + std::to_string(i + 1) + ".txt"));
      b.push_back(dir.file("b-" + std::to_string(i + 1) + ".txt"));
      std::ofstream(a.back()) << zdt1Front(0.01 * (i + 1));
      std::ofstream(b.back()) << zdt1Front(0.2 + 0.01 * i);
    }
  }
  // Puts A's files before --versus and B's after it, with the extra options at the end. Without
  // --names the two groups are reported as A and B, which the CSV and JSON checks rely on.
  std::vector<std::string> arguments(std::vector<std::string> extra) const {
    std::vector<std::string> all = {"--problem", "zdt1"};
    all.insert(all.end(), a.begin(), a.end());
    all.push_back("--versus");
    all.insert(all.end(), b.begin(), b.end());
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }

  TemporaryDirectory dir;
  std::vector<std::string> a;
  std::vector<std::string> b;
};

// The line of the table that starts with the text.
std::string lineStartingWith(const std::string& text, const std::string& start) {
  for (const std::string& l : lines(text)) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The first matching line wins, and an empty string is returned when there is none.
    if (l.rfind(start, 0) == 0) {
      return l;
    }
  }
  return "";
}

// Status 0 and an empty standard error are checked before the text, so a warning on an ordinary
// study would also fail here.
TEST_F(Study, TableSaysWhichGroupIsBetterAndWithWhatP) {
  const ProcessResult r = evalua(arguments({"--names", "near,far"}));
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  EXPECT_NE(r.salida.find("reference: zdt1 ("), std::string::npos) << r.salida;
  EXPECT_NE(r.salida.find("near: 5 files"), std::string::npos);
  EXPECT_NE(r.salida.find("far: 5 files"), std::string::npos);
  EXPECT_NE(r.salida.find("near vs far: Wilcoxon rank-sum test"), std::string::npos);
  // All of one group before all of the other: exact p = 2 / C(10, 5).
  for (const char* indicator : {"hypervolume ", "igd ", "igd+ ", "epsilon+ "}) {
    // The search starts at the comparison because the indicator names may also occur above it. The
    // trailing space in "igd " keeps that prefix from matching the "igd+" line.
    const std::string line =
        lineStartingWith(r.salida.substr(r.salida.find("near vs far")), indicator);
    EXPECT_NE(line.find(" near "), std::string::npos) << line;
    // C(10, 5) is 252 and 2 / 252 = 0.00793651 to six digits. The factor 2 counts the two extreme
    // arrangements, A wholly before B and B wholly before A.
    EXPECT_NE(line.find("0.00793651"), std::string::npos) << line;
  }
  // The summary lines of each group.
  for (const char* statistic : {"median", "iqr", "min", "max"}) {
    EXPECT_NE(lineStartingWith(r.salida, statistic), "") << statistic;
  }
}

TEST_F(Study, CsvAndJsonSayTheSame) {
  const ProcessResult csv = evalua(arguments({"--format", "csv"}));
  ASSERT_EQ(csv.state, 0) << csv.errors;
  const std::vector<std::string> rows = lines(csv.salida);
  // One header, then five file rows and four statistics for each group, then four comparison rows,
  // 23 in all. The indices below follow from this: 1 to 5 are A's files, 6 to 9 its statistics, 10
  // to 18 group B, and 19 to 22 the comparison.
  ASSERT_EQ(rows.size(), 1u + 2 * (5 + 4) + 4);
  EXPECT_EQ(rows[0],
            "group,file,statistic,members,hypervolume,igd,igd+,epsilon+,spacing,reference,"
            "reference_points,reference_point");
  // Every row names its reference: the problem, its front's size and point.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_NE(rows[i].find(",zdt1,993,1.1 1.1"), std::string::npos) << rows[i];
  }
  // The empty fields matter in these prefixes: a file row fills in its member count, 21, while the
  // statistic and comparison rows leave that column blank but keep its comma.
  EXPECT_EQ(rows[1].rfind("A," + a[0] + ",value,21,", 0), 0u) << rows[1];
  EXPECT_EQ(rows[6].rfind("A,,median,,", 0), 0u) << rows[6];
  EXPECT_EQ(rows[19].rfind("A vs B,,p-value,,0.007936507936507936,", 0), 0u) << rows[19];
  EXPECT_EQ(rows[20].rfind("A vs B,,better,,A,A,A,A,", 0), 0u) << rows[20];
  // A12 is 1 for hypervolume, where larger is better, and 0 for the three indicators where smaller
  // is better. Both extremes mean that A wins every pairing.
  EXPECT_EQ(rows[22].rfind("A vs B,,a12,,1,0,0,0,", 0), 0u) << rows[22];

  const ProcessResult json = evalua(arguments({"--format", "json"}));
  ASSERT_EQ(json.state, 0) << json.errors;
  const nlohmann::json d = nlohmann::json::parse(json.salida);
  EXPECT_EQ(d["reference"]["name"], "zdt1");
  EXPECT_EQ(d["reference"]["objectives"], 2);
  EXPECT_EQ(d["reference"]["reference_point"], nlohmann::json({1.1, 1.1}));
  ASSERT_EQ(d["groups"].size(), 2u);
  EXPECT_EQ(d["groups"][1]["files"].size(), 5u);
  EXPECT_EQ(d["groups"][0]["files"][0]["members"], 21);
  const nlohmann::json& hv = d["comparison"]["indicators"]["hypervolume"];
  EXPECT_EQ(hv["better"], "A");
  // The JSON carries the full double, so it is compared with the fraction itself and not with the
  // rounded digits of the table.
  EXPECT_DOUBLE_EQ(hv["p_value"].get<double>(), 2.0 / 252.0);
  EXPECT_EQ(hv["exact"], true);
  EXPECT_EQ(hv["a12"], 1.0);  // every hypervolume of A is the larger
  EXPECT_EQ(d["tables"]["igd"]["problems"][0]["worse"], nlohmann::json({"B"}));
  // The table's six digits of the first file's hypervolume are the JSON's.
  const double hvA1 = d["groups"][0]["files"][0]["indicators"]["hypervolume"].get<double>();
  char six[32];
  // Formats the JSON value to the table's precision and looks for that text in a separate run,
  // which ties the two outputs to the same computed number.
  std::snprintf(six, sizeof six, "%.6g", hvA1);
  EXPECT_NE(evalua(arguments({})).salida.find(six), std::string::npos) << six;
}

// Each --report file holds what --format of its extension prints.
TEST_F(Study, ReportsIntoFilesInTheFormatOfTheirNames) {
  std::vector<std::string> reports;
  for (const char* name : {"r.md", "r.tex", "r.csv", "r.json", "r.txt"}) {
    // Adds two arguments per file, the option and its path, so the five reports are all requested
    // in a single run.
    reports.insert(reports.end(), {"--report", dir.file(name)});
  }
  // An existing report has to be overwritten. Had the new text been appended, the comparison with
  // the markdown output below would fail on this first line.
  std::ofstream(dir.file("r.md")) << "an older report, replaced\n";
  const ProcessResult r = evalua(arguments(reports));
  ASSERT_EQ(r.state, 0) << r.errors;
  // Writing reports leaves standard output alone: it still holds the default table, the same as a
  // run without --report.
  EXPECT_EQ(r.salida, evalua(arguments({})).salida);
  const struct {
    const char* file;
    const char* format;
  } formats[] = {{"r.md", "markdown"},
                 {"r.tex", "latex"},
                 {"r.csv", "csv"},
                 {"r.json", "json"},
                 {"r.txt", "table"}};
  for (const auto& f : formats) {
    // Compares whole files with the output of a second run, so the output must not vary between
    // runs on the same input, for example by holding a time.
    EXPECT_EQ(readFile(dir.file(f.file)), evalua(arguments({"--format", f.format})).salida)
        << f.file;
  }
}

// The result names its own problem, so no --problem is needed and zdt2's front becomes the
// reference. The second run replaces that reference with a file, whose path then serves as the
// reference's name.
TEST(AssessProgram, ReferenceFromJsonResultsOrFromAFrontFile) {
  TemporaryDirectory dir;
  const std::string result = dir.file("run.json");
  std::ofstream(result) << R"({"problem": "zdt2", "members": [
      {"variables": [0, 0], "objectives": [0.5, 0.5], "constraint": 0},
      {"variables": [1, 1], "objectives": [0.1, 0.1], "constraint": 2}]})";
  const ProcessResult fromJson = evalua({result});
  ASSERT_EQ(fromJson.state, 0) << fromJson.errors;
  EXPECT_NE(fromJson.salida.find("reference: zdt2 ("), std::string::npos) << fromJson.salida;
  EXPECT_NE(fromJson.salida.find("run.json: 1 member with a violated constraint left out"),
            std::string::npos)
      << fromJson.salida;

  // A front file of one point with a given reference point: the
  // hypervolume of (0.5, 0.5) against (1, 2) is 0.75.
  const std::string front = dir.file("front.txt");
  std::ofstream(front) << "0 1\n1 0\n";
  const ProcessResult fromFile =
      evalua({result, "--front", front, "--reference-point", "1,2", "--format", "json"});
  ASSERT_EQ(fromFile.state, 0) << fromFile.errors;
  const nlohmann::json d = nlohmann::json::parse(fromFile.salida);
  EXPECT_EQ(d["reference"]["name"], front);
  // The feasible member gives (1 - 0.5) * (2 - 0.5) = 0.75. If the infeasible (0.1, 0.1) were
  // kept, the result would be 0.9 * 1.9 = 1.71, so this also checks that it is left out. The
  // values are exact in binary, so plain equality works.
  EXPECT_EQ(d["groups"][0]["files"][0]["indicators"]["hypervolume"], 0.75);
}

// Real runs replace the built files here, so what is checked is that the program reads microag's
// own output and takes folders as groups. Which mutation rate does better is not asserted.
TEST(AssessProgram, AssessesAStudyOfMicroagRuns) {
  TemporaryDirectory dir;
  for (const char* mutation : {"0.02", "0.05"}) {
    const std::string group = dir.file(std::string("pm") + mutation);
    ASSERT_EQ(runProgram("/bin/mkdir", {group}).state, 0);
    for (const char* seed : {"1", "2", "3"}) {
      const ProcessResult run = runProgram(
          MICROAG_PROGRAM, {"--problem", "zdt2", "--cycles", "300", "--quiet", "--seed", seed,
                            "--mutation", mutation, group + "/front-" + seed + ".txt"});
      ASSERT_EQ(run.state, 0) << run.errors;
    }
  }
  // The plain text fronts do not name their problem, so --problem is given. A folder stands for
  // the files in it, and front-3.txt of the second folder must appear in the report.
  const ProcessResult r = evalua({"--problem", "zdt2", dir.file("pm0.02"), "--versus",
                                  dir.file("pm0.05"), "--names", "pm0.02,pm0.05"});
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_NE(r.salida.find(dir.file("pm0.05") + "/front-3.txt"), std::string::npos);
  EXPECT_NE(r.salida.find("pm0.02 vs pm0.05"), std::string::npos) << r.salida;
}

// Three groups of five JSON results on each of zdt1 and zdt2, their fronts
// 0.01 to 0.05 (near), 0.2 to 0.24 (mid) and 0.4 to 0.44 (far) from the
// problem's front: every indicator but spacing orders them near, mid, far with no
// overlap. So the exact p of each pair is 2 / C(10, 5), Holm's correction of
// three equal p-values multiplies them all by 3; Kruskal-Wallis H = 12.5 with
// 2 df, p = exp(-6.25); Friedman over the two problems, ranks 1, 2, 3 in
// both, chi2 = 4 with 2 df, p = exp(-2).
TEST(AssessProgram, ManyGroupsOverProblems) {
  // Builds 30 result files, three groups by two problems by five runs, then checks the same
  // statistics in all five output formats.
  TemporaryDirectory dir;
  std::vector<std::string> arguments;
  const struct {
    const char* name;
    double distance;
  } groups[] = {{"near", 0.01}, {"mid", 0.2}, {"far", 0.4}};
  for (const auto& g : groups) {
    arguments.insert(arguments.end(), {"--group", g.name});
    for (const char* problem : {"zdt1", "zdt2"}) {
      for (int i = 0; i < 5; ++i) {
        std::string members;
        for (int j = 0; j <= 20; ++j) {
          const double f1 = j / 20.0;
          // The comparison goes through std::string because problem is a char pointer, and ==
          // between pointers would compare addresses. On zdt2 the front is 1 - f1 squared.
          const double f2 = problem == std::string("zdt1") ? 1.0 - std::sqrt(f1) : 1.0 - f1 * f1;
          const double d = g.distance + 0.01 * i;
          members += std::string(members.empty() ? "" : ",") + "{\"objectives\": [" +
                     std::to_string(f1 + d) + "," + std::to_string(f2 + d) + "]}";
        }
        const std::string file =
            dir.file(std::string(g.name) + "-" + problem + "-" + std::to_string(i + 1) + ".json");
        std::ofstream(file) << "{\"problem\": \"" << problem << "\", \"members\": [" << members
                            << "]}";
        // Files of both problems follow the same --group, so the program has to sort them by the
        // problem named inside each file.
        arguments.push_back(file);
      }
    }
  }
  // Repeats the same study in the requested format and returns its output. A failing status or any
  // text on standard error is reported with the format, without ending the test.
  const auto run = [&](const char* format) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--format", format});
    const ProcessResult r = evalua(all);
    EXPECT_EQ(r.state, 0) << format << ": " << r.errors;
    EXPECT_EQ(r.errors, "");
    return r.salida;
  };
  // Holm multiplies the smallest of three p-values by 3, the next by 2 and the last by 1, and
  // never lets a corrected value fall below the one before it. Three equal values of 2 / 252
  // therefore all become 0.0238095.
  const double holm = 3.0 * 2.0 / 252.0;

  const nlohmann::json d = nlohmann::json::parse(run("json"));
  ASSERT_EQ(d["problems"].size(), 2u);
  EXPECT_EQ(d["problems"][1]["reference"]["name"], "zdt2");
  EXPECT_EQ(d["problems"][1]["reference"]["reference_point"], nlohmann::json({1.1, 1.1}));
  for (const char* indicator : {"hypervolume", "igd", "igd+", "epsilon+"}) {
    const nlohmann::json& t = d["tables"][indicator];
    for (const nlohmann::json& problem : t["problems"]) {
      EXPECT_EQ(problem["best"], nlohmann::json({"near"})) << indicator;
      EXPECT_EQ(problem["worse"], nlohmann::json({"mid", "far"})) << indicator;
      // The 15 values have rank sums 15, 40 and 65, so H = 12 / (15 * 16) * (225 + 1600 + 4225) /
      // 5 - 3 * 16 = 60.5 - 48 = 12.5. With 2 degrees of freedom the p-value is exp(-H / 2).
      EXPECT_NEAR(problem["kruskal_wallis"]["statistic"].get<double>(), 12.5, 1e-12);
      EXPECT_NEAR(problem["kruskal_wallis"]["p_value"].get<double>(), std::exp(-6.25), 1e-15);
      ASSERT_EQ(problem["pairs"].size(), 3u);
      for (const nlohmann::json& pair : problem["pairs"]) {
        EXPECT_DOUBLE_EQ(pair["holm_p_value"].get<double>(), holm) << indicator;
        // The pairs follow the order of the groups, near, mid, far, so the first of a pair is
        // always the one closer to the front.
        EXPECT_EQ(pair["better"], pair["groups"][0]) << indicator;
        EXPECT_EQ(pair["effect"], "large");
      }
    }
    // Over two problems the rank sums are 2, 4 and 6, so chi2 = 12 / (2 * 3 * 4) * (4 + 16 + 36) -
    // 3 * 2 * 4 = 28 - 24 = 4, and p = exp(-4 / 2).
    EXPECT_NEAR(t["friedman"]["p_value"].get<double>(), std::exp(-2.0), 1e-15) << indicator;
    // The inner braces are pairs that begin with a string, which nlohmann::json turns into an
    // object keyed by group name, not into an array of arrays.
    EXPECT_EQ(t["friedman"]["mean_ranks"], nlohmann::json({{"near", 1}, {"mid", 2}, {"far", 3}}));
  }
  // A12 is the chance that the first group's value is the larger.
  EXPECT_EQ(d["tables"]["hypervolume"]["problems"][0]["pairs"][0]["a12"], 1.0);
  EXPECT_EQ(d["tables"]["igd"]["problems"][0]["pairs"][0]["a12"], 0.0);

  const std::string csv = run("csv");
  // The leading newline anchors the match to the start of a row, so the text cannot be found in
  // the middle of a longer one.
  EXPECT_NE(csv.find("\nnear vs mid,,holm p-value,,0.023809523809523808,"), std::string::npos)
      << csv;
  // The last digits are left off because the printed p-value may differ there, in keeping with the
  // tolerance used for the same number in the JSON.
  EXPECT_NE(csv.find("\n,,kruskal-wallis p-value,,0.00193045413622"), std::string::npos);
  EXPECT_NE(csv.find("\nfar,,mean rank,,3,3,3,3,"), std::string::npos);
  EXPECT_NE(csv.find("\n,,friedman p-value,,0.1353352832366127,"), std::string::npos);

  const std::string markdown = run("markdown");
  EXPECT_NE(markdown.find("- zdt2 (995 points), reference point (1.1 1.1)"), std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("| problem | near | mid | far | p (Kruskal-Wallis) |\n|---|---:|"),
            std::string::npos);
  // The best group's cell is set in bold and a worse group's carries a dagger. The cell values
  // themselves are not checked here, just the marks around them.
  EXPECT_NE(markdown.find("| zdt1 | **"), std::string::npos);
  EXPECT_NE(markdown.find(") † | "), std::string::npos);
  EXPECT_NE(markdown.find("| near vs mid | **0.0238095 (A12 1)** |"), std::string::npos);
  EXPECT_NE(markdown.find("| mean rank | **1** | 2 | 3 | Friedman p 0.135335 |"),
            std::string::npos);

  const std::string latex = run("latex");
  EXPECT_NE(latex.find("% zdt1 (993 points), reference point (1.1 1.1)"), std::string::npos);
  // Five columns: the problem's name on the left, then the three groups and the Kruskal-Wallis
  // p-value aligned to the right.
  EXPECT_NE(latex.find("\\begin{tabular}{lrrrr}"), std::string::npos) << latex;
  EXPECT_NE(latex.find("zdt1 & \\textbf{"), std::string::npos);
  EXPECT_NE(latex.find(")$^{\\dagger}$ & "), std::string::npos);
  EXPECT_NE(latex.find("epsilon+ (smaller is better)"), std::string::npos);

  const std::string text = run("table");
  EXPECT_NE(text.find("reference: zdt2 (995 points), reference point 1.1 1.1"), std::string::npos);
  EXPECT_NE(lineStartingWith(text, "mean rank").find("Friedman p 0.135335"), std::string::npos);
}

// One group per folder, named after it.
TEST(AssessProgram, OneGroupPerFolder) {
  TemporaryDirectory dir;
  for (const char* folder : {"pm-a", "pm-b", "pm-c"}) {
    std::filesystem::create_directory(dir.file(folder));
    for (int i = 1; i <= 3; ++i) {
      // The fourth letter of the folder's name sets its distance: pm-a adds 0, pm-b 0.3 and pm-c
      // 0.6, so the second file of pm-b lies 0.02 + 0.3 = 0.32 from the front.
      std::ofstream(dir.file(std::string(folder) + "/front-" + std::to_string(i) + ".txt"))
          << zdt1Front(0.01 * i + (folder[3] - 'a') * 0.3);
    }
  }
  // One folder is given with a trailing slash, and its group must still be called pm-b, not an
  // empty name.
  const ProcessResult r =
      evalua({"--problem", "zdt1", "--group-per-folder", dir.file("pm-a"), dir.file("pm-b") + "/",
              dir.file("pm-c"), "--format", "markdown"});
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_NE(r.salida.find("| problem | pm-a | pm-b | pm-c | p (Kruskal-Wallis) |"),
            std::string::npos)
      << r.salida;
}

TEST(AssessProgram, RefusalsWithMessageAndStatus2) {
  TemporaryDirectory dir;
  const std::string front = dir.file("front.txt");
  std::ofstream(front) << "0.5 0.5\n";
  const std::string three = dir.file("three.txt");
  std::ofstream(three) << "0.5 0.5 0.5\n";
  const std::string withoutProblem = dir.file("run.json");
  std::ofstream(withoutProblem) << R"({"members": []})";
  const std::string zdt1 = dir.file("zdt1.json");
  std::ofstream(zdt1) << R"({"problem": "zdt1", "members": []})";
  const std::string zdt2 = dir.file("zdt2.json");
  std::ofstream(zdt2) << R"({"problem": "zdt2", "members": []})";
  const std::string kursawe = dir.file("kursawe.csv");
  // A convergence trace records in its comment lines what it was measured against. This one names
  // kursawe, so it cannot belong to a study of zdt1 and zdt2.
  std::ofstream(kursawe) << "# reference point: -13.8801,1.16273\n"
                            "# reference front: kursawe, 2 objectives, 958 points\n"
                            "evaluations,cycles,members,hypervolume,igd+\n100,1,1,0.5,1\n";
  const std::string dtlz1 = dir.file("dtlz1.json");
  std::ofstream(dtlz1) << R"({"problem": "dtlz1", "members": [{"objectives": [1, 1, 1]}]})";
  const std::string dtlz2 = dir.file("dtlz2.json");
  std::ofstream(dtlz2) << R"({"problem": "dtlz2", "members": [{"objectives": [1, 1, 1]}]})";
  // Messages are matched as fragments, since the full text also holds things such as temporary
  // paths. The repeated report is spelled once as r.md and once through "/./", so the check for
  // duplicates has to compare the files meant and not the text given.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } testCases[] = {
      {{}, "no result file given"},
      {{"--bogus", front}, "--bogus: unknown option"},
      {{front, "--problem", "zdt9"},
       "--problem zdt9: did you mean zdt1, zdt2, zdt3, zdt4 or zdt6? (must be one of truss2, "
       "kursawe"},
      {{front, "--problem", "zdt1", "--front", front}, "give one of the two, not both"},
      {{front, "--problem", "zdt1", "--format", "xml"},
       "--format xml: must be table, csv, json, markdown or latex"},
      {{front, "--problem", "zdt1", "--alpha", "2"}, "--alpha 2: must be a number above 0"},
      {{front, "--problem", "zdt1", "--names", "A,B"}, "--names A,B: must give 1 name"},
      {{front, "--problem", "zdt1", "--versus", front, "--names", "X,X"},
       "--names X: two groups have this name"},
      {{front, "--problem", "zdt1", "--reference-point", "1,x"}, "'x' is not a finite number"},
      {{front, "--problem", "zdt1", "--reference-point", "1,1,1"},
       "the reference point has 3 values, the reference front 2 objectives"},
      {{front, "--problem", "kursawe", "--objectives", "3"}, "kursawe has 2 objectives, not 3"},
      {{front, "--objectives", "3"}, "--objectives 3: only with --problem"},
      {{front, "--problem", "zdt1", "--plot", "front.gif"}, "must end in .png or .svg"},
      {{front, "--problem", "zdt1", "--report", dir.file("missing/r.md")},
       "missing/r.md: cannot write the report there"},
      {{front, "--problem", "zdt1", "--report", dir.path()}, "cannot write the report there"},
      {{front, "--problem", "zdt1", "--report", dir.file("r.md"), "--report",
        dir.path() + "/./r.md"},
       "r.md: given twice"},
      {{front, "--problem", "zdt1", "--plot-size", "800x600"}, "only with --plot"},
      {{front, "--problem", "zdt1", "--scatter"}, "--scatter: only with --plot"},
      {{front, "--problem", "zdt1", "--convergence", "c.gif"}, "must end in .png or .svg"},
      {{front, "--problem", "zdt1", "--plot", "a.png", "--plot-size", "80x60"},
       "--plot-size 80x60: must be WIDTHxHEIGHT"},
      {{dir.file("missing.txt"), "--problem", "zdt1"}, "missing.txt: no such file or directory"},
      {{front, three, "--problem", "dtlz2"}, "three.txt has 3 objectives"},
      {{three, "--problem", "zdt1"}, "three.txt has 3 objectives, the reference 2"},
      {{withoutProblem}, "does not say which problem it holds"},
      {{front}, "does not say which problem it holds"},
      {{zdt1, "--versus", zdt2}, "the group B has no runs of zdt1: a comparison over problems"},
      {{"--group", "a", zdt1, zdt2, "--group", "b", zdt1}, "the group b has no runs of zdt2"},
      {{"--group", "a", zdt1, zdt2, "--group", "b", zdt1, zdt2, "--reference-point", "1,1"},
       "a reference point fits one problem, and the files hold 2 (zdt1, zdt2)"},
      {{"--group", "a", zdt1, zdt2, kursawe, "--group", "b", zdt1, zdt2},
       "kursawe.csv: its trace was measured against reference point (-13.8801, 1.16273); "
       "reference front kursawe, 2 objectives, 958 points, which is the reference of none of the "
       "study's problems (zdt1, zdt2)"},
      {{"--group", "a", dtlz2, dtlz1, "--group", "b", dtlz2, dtlz1, "--attainment", "a.png"},
       "--attainment: attainment surfaces are drawn for 2 objectives, and none of the study's "
       "problems has 2"},
      {{"--group", "a", zdt1, "--group", "a", zdt2}, "--group a: two groups have this name"},
      {{"--group", "a", zdt1, "--group", "b"}, "--group"},
      {{zdt1, "--group", "a", zdt1}, "give every group with --group, without FILE..."},
      {{"--group-per-folder", zdt1}, "each FILE must be a directory"},
      {{"--group", "a", zdt1, "--group", "b", zdt1, "--names", "x"},
       "--names x: must give 2 names"},
  };
  // A refusal has status 2, nothing on standard output and exactly one line on standard error, so
  // a script never receives half a report along with an error.
  for (const auto& c : testCases) {
    const ProcessResult r = evalua(c.arguments);
    EXPECT_EQ(r.state, 2) << c.message;
    EXPECT_EQ(r.salida, "") << c.message;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(lines(r.errors).size(), 1u) << r.errors;
  }
}

// The width and height in the header of a PNG file, or (0, 0) when it is not
// one.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& content) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  // The 24 bytes are the 8 of the signature, 4 of chunk length, the 4 letters IHDR, and 4 each for
  // width and height. Checking the size first keeps the reads below within the string.
  if (content.size() < 24 || content.compare(0, 8, signature) != 0 ||
      content.compare(12, 4, "IHDR") != 0) {
    return {0, 0};
  }
  const auto integer = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      // Big-endian: the bytes 00 00 02 80 give 2 * 256 + 128 = 640. Without the cast, a byte such
      // as 80 could be negative where char is signed, and its sign bits would overwrite the bytes
      // already read.
      v = v << 8 | static_cast<unsigned char>(content[i + k]);
    }
    return v;
  };
  return {integer(16), integer(20)};
}

TEST_F(Study, PngAndSvgPicturesOfTheRequestedSize) {
  // Looks for gnuplot with the same function the program's code offers, and skips the test where
  // there is none, so a machine without it reports no failure.
  if (microag::findGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  const std::string png = dir.file("study.png");
  const ProcessResult r = evalua(arguments({"--plot", png, "--plot-size", "640x480"}));
  ASSERT_EQ(r.state, 0) << r.errors;
  EXPECT_EQ(pngSize(readFile(png)), std::make_pair(640u, 480u));

  const std::string svg = dir.file("study.svg");
  ASSERT_EQ(evalua(arguments({"--plot", svg, "--plot-size", "500x400"})).state, 0);
  const std::string text = readFile(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  // SVG is text, so the size is read from its attributes, and the label of the reference front can
  // be searched for directly.
  EXPECT_NE(text.find("width=\"500\""), std::string::npos);
  EXPECT_NE(text.find("height=\"400\""), std::string::npos);
  EXPECT_NE(text.find("reference front"), std::string::npos);
}

// Names with a newline, a quote or an escape byte (a folder's, given to
// --names) reach gnuplot's key with those bytes shown as escapes, and the
// picture is drawn.
TEST_F(Study, NamesWithControlBytesAreDrawnEscaped) {
  if (microag::findGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  const std::string svg = dir.file("names.svg");
  // The comma separates the two names, so the first holds a real newline and the second a real
  // escape byte.
  const ProcessResult r = evalua(arguments({"--names", "one\nline,it's\x1b[2J", "--plot", svg}));
  ASSERT_EQ(r.state, 0) << r.errors;
  const std::string text = readFile(svg);
  // The doubled backslash means the picture must contain a backslash followed by the letter n, two
  // visible characters in place of the newline.
  EXPECT_NE(text.find("one\\nline"), std::string::npos);
  EXPECT_NE(text.find("it's\\x1b[2J"), std::string::npos);
}

TEST(AssessProgram, PicturesOfThreeAndFourObjectives) {
  if (microag::findGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  TemporaryDirectory dir;
  const std::string three = dir.file("three.txt");
  std::ofstream(three) << "0.6 0.6 0.6\n1 0 0.2\n";
  const std::string four = dir.file("four.txt");
  std::ofstream(four) << "0.5 0.5 0.5 0.5\n1 0 0 0.1\n";
  // Scatter plots: room for a 2 by 2 grid and a 3 by 2 one of 450 by 400
  // pixels a plot.
  ASSERT_EQ(evalua({three, "--problem", "dtlz2", "--plot", dir.file("3.png"), "--scatter"}).state,
            0);
  // Three objectives make three pairs, which leaves one place of the 2 by 2 grid free. The size is
  // 2 * 450 = 900 by 2 * 400 + 40 = 840.
  EXPECT_EQ(pngSize(readFile(dir.file("3.png"))), std::make_pair(900u, 840u));
  ASSERT_EQ(evalua({four, "--problem", "dtlz2", "--plot", dir.file("4.png"), "--scatter"}).state,
            0);
  // Four objectives make six pairs, which fill the 3 by 2 grid: 3 * 450 = 1350 wide and the same
  // height.
  EXPECT_EQ(pngSize(readFile(dir.file("4.png"))), std::make_pair(1350u, 840u));
  // Otherwise the distances and, per group, the median run: 3 plots of 520
  // by 470 pixels in a row, under the title.
  ASSERT_EQ(
      evalua({three, "--problem", "dtlz2", "--plot", dir.file("d.png"), "--versus", three}).state,
      0);
  // One plot of distances and one for each of the two groups make three: 3 * 520 = 1560 wide and
  // 470 + 30 = 500 high.
  EXPECT_EQ(pngSize(readFile(dir.file("d.png"))), std::make_pair(1560u, 500u));
}

// Two groups of traced runs of zdt1 and dtlz2 (3 objectives): the report
// gives each problem's anytime measures, and each picture is drawn once per
// problem, its name taking the problem's before the extension; attainment
// surfaces only for zdt1, dtlz2's left out with a note.
TEST(AssessProgram, OnePicturePerProblem) {
  TemporaryDirectory dir;
  std::vector<std::string> arguments;
  for (const char* mutation : {"0.02", "0.05"}) {
    arguments.insert(arguments.end(), {"--group", std::string("pm") + mutation});
    for (const char* problem : {"zdt1", "dtlz2"}) {
      // The same folder receives the JSON results and the traces, so passing it once to --group
      // gives the program both.
      const std::string folder = dir.file(std::string(mutation) + "-" + problem) + "/";
      ASSERT_EQ(runProgram("/bin/mkdir", {folder}).state, 0);
      const ProcessResult run =
          runProgram(MICROAG_PROGRAM, {"--problem", problem, "--evaluations", "2000", "--quiet",
                                       "--seed", "1", "--runs", "3", "--jobs", "1", "--mutation",
                                       mutation, "--trace", folder, "--format", "json", folder});
      ASSERT_EQ(run.state, 0) << run.errors;
      arguments.push_back(folder);
    }
  }
  const ProcessResult table = evalua(arguments);
  ASSERT_EQ(table.state, 0) << table.errors;
  for (const char* problem : {"zdt1", "dtlz2"}) {
    EXPECT_NE(table.salida.find(std::string("\nanytime of ") + problem + ": the area under"),
              std::string::npos)
        << table.salida;
  }
  std::vector<std::string> json = arguments;
  json.insert(json.end(), {"--format", "json"});
  const nlohmann::json d = nlohmann::json::parse(evalua(json).salida);
  ASSERT_EQ(d["problems"].size(), 2u);
  EXPECT_EQ(d["problems"][1]["reference"]["objectives"], 3);
  // One anytime entry per run, so --runs 3 must give three.
  EXPECT_EQ(d["problems"][1]["anytime"]["groups"][1]["runs"].size(), 3u);

  // Skipping comes this late so that the checks of the report, which need no gnuplot, have already
  // run.
  if (microag::findGnuplot().empty()) {
    GTEST_SKIP() << "gnuplot is not installed";
  }
  arguments.insert(arguments.end(), {"--plot", dir.file("front.png"), "--convergence",
                                     dir.file("c.svg"), "--runtime-profile",
                                     dir.file("profile.png"), "--attainment", dir.file("eaf.png")});
  const ProcessResult r = evalua(arguments);
  ASSERT_EQ(r.state, 0) << r.errors;
  // The whole of standard error is compared, so the note about dtlz2 must be the only message. The
  // status stays 0 because zdt1 can still be drawn; a study with no problem of two objectives is
  // refused instead.
  EXPECT_EQ(r.errors,
            std::string(MICROAG_ASSESS_PROGRAM) +
                ": --attainment: dtlz2 has 3 objectives, and attainment surfaces are drawn for 2: "
                "left out\n");
  for (const char* made : {"front-zdt1.png", "front-dtlz2.png", "c-zdt1.svg", "c-dtlz2.svg",
                           "profile-zdt1.png", "profile-dtlz2.png", "eaf-zdt1.png"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(made))) << made;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("eaf-dtlz2.png")));
  // With several problems the plain name is not written at all, so nobody can mistake one
  // problem's picture for the whole study's.
  EXPECT_FALSE(std::filesystem::exists(dir.file("front.png")));
}

TEST_F(Study, WithoutGnuplotSaysWhatToInstallAndTheReportStays) {
  const char* const path = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string previous = path == nullptr ? "" : path;
  // The child process inherits this PATH, whose one folder holds just the study's files, so
  // gnuplot cannot be found even where it is installed.
  setenv("PATH", dir.path().c_str(), 1);
  const ProcessResult r = evalua(arguments({"--plot", dir.file("study.png")}));
  // Restored before the checks, so later tests in the same process search the usual folders again
  // whatever the outcome here.
  setenv("PATH", previous.c_str(), 1);
  // Status 1, not the 2 of a refusal: the arguments were valid and the comparison was printed, and
  // only the picture could not be made.
  EXPECT_EQ(r.state, 1);
  EXPECT_NE(r.salida.find("A vs B"), std::string::npos);
  EXPECT_NE(r.errors.find("needs gnuplot, which is not installed: install it with "
                          "'sudo apt-get install gnuplot-nox'"),
            std::string::npos)
      << r.errors;
}

}  // namespace
