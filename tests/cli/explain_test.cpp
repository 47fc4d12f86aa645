// vkcat explain: each step with the weapons after it, the same numbers
// vkcat list gives for the steps up to it; refused steps kept and passed
// over; a chain file's disabled lines in brackets.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/vkcat_call.h"
#include "tests/support/fixtures.h"

namespace {

using Words = std::vector<std::string>;

struct Line {
  int Count;
  std::string Words;
  std::string Refusal;  // after a second tab, or empty
};

std::vector<Line> Lines(const std::string& out) {
  std::vector<Line> lines;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    const std::size_t tab = text.find('\t'), second = text.find('\t', tab + 1);
    EXPECT_NE(tab, std::string::npos) << text;
    lines.push_back({std::stoi(text.substr(0, tab)), text.substr(tab + 1, second - tab - 1),
                     second == std::string::npos ? "" : text.substr(second + 1)});
  }
  return lines;
}

// A line's words as arguments: its steps' arguments hold no blanks here.
Words Split(const std::string& words) {
  Words split;
  std::istringstream in(words);
  for (std::string w; in >> w;) split.push_back(w);
  return split;
}

int Listed(const std::string& file, const Words& steps) {
  Words args = {"list", file};
  args.insert(args.end(), steps.begin(), steps.end());
  const Outcome listed = Vkcat(args);
  EXPECT_EQ(listed.Status, 0) << listed.Err;
  return static_cast<int>(std::count(listed.Out.begin(), listed.Out.end(), '\n'));
}

class Explain : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Vkcat({"build", SAMPLE_TSV, sample_}).Status, 0); }
  Outcome Run(const Words& steps) {
    Words args = {"explain", sample_};
    args.insert(args.end(), steps.begin(), steps.end());
    return Vkcat(args);
  }
  TempDir dir_;
  const std::string sample_ = dir_.File("wepon.dat");
};

// For each line, the words of the lines up to it run through vkcat list:
// as many weapons as the line says.
TEST_F(Explain, EachCountIsThatOfTheStepsUpToItThroughList) {
  const std::vector<Words> chains = {
      {"--filter", "place=shoulder", "--filter", "price=1000..5000", "--descending", "--sort", "price"},
      {"--damage-mode", "3", "--filter", "damage@2..4=400..", "--sort", "weight", "--ascending", "--sort",
       "hit-rate@1..3", "--filter", "attr=Ｍ"},
      {"--filter", "weight=..40", "--undo", "--filter", "name-contains=ライフル", "--sort", "name", "--filter",
       "place=one-hand,both-hands"},
  };
  for (const Words& chain : chains) {
    SCOPED_TRACE(testing::PrintToString(chain));
    const Outcome explained = Run(chain);
    ASSERT_EQ(explained.Status, 0) << explained.Err;
    const std::vector<Line> lines = Lines(explained.Out);
    ASSERT_FALSE(lines.empty());
    Words so_far;
    for (const Line& line : lines) {
      EXPECT_EQ(line.Refusal, "");
      for (const std::string& w : Split(line.Words)) so_far.push_back(w);
      EXPECT_EQ(line.Count, Listed(sample_, so_far)) << line.Words;
    }
    EXPECT_EQ(lines.back().Count, Listed(sample_, chain)) << "the whole chain ends where its words do";
  }
  // The undo took its filter off the chain, as in the window.
  EXPECT_EQ(Lines(Run(chains[2]).Out).front().Words, "--filter name-contains=ライフル");
  // The direction and the formula stand where they change.
  const std::vector<Line> second = Lines(Run(chains[1]).Out);
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[0].Words, "--damage-mode 3 --filter damage@2..4=400..");
  EXPECT_EQ(second[1].Words, "--sort weight");
  EXPECT_EQ(second[2].Words, "--sort hit-rate@1..3");
}

// A step the file refuses is kept where it stands, with the reason; the
// rest runs, and a disabled line of a chain file shows in brackets.
TEST_F(Explain, RefusedStepsAreKeptAndDisabledLinesBracketed) {
  const Outcome refused = Run({"--filter", "place=shoulder", "--filter", "attr=Ｘ", "--sort", "price"});
  ASSERT_EQ(refused.Status, 0) << refused.Err;
  const std::vector<Line> lines = Lines(refused.Out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].Words, "--filter attr=Ｘ");
  EXPECT_EQ(lines[1].Refusal, "refused: attribute \"Ｘ\" does not occur in the file");
  EXPECT_EQ(lines[1].Count, lines[0].Count);
  EXPECT_EQ(lines[2].Count, Listed(sample_, {"--filter", "place=shoulder", "--sort", "price"}));
  // vkcat list itself still stops at it.
  EXPECT_EQ(Vkcat({"list", sample_, "--filter", "attr=Ｘ"}).Status, 2);

  WriteBytes(dir_.File("c.txt"),
             "# ＫＲ武装カタログ: steps on wepon.dat\n"
             "--filter place=shoulder\n"
             "#disabled: --descending --sort price\n"
             "--filter attr=Ｘ\n"
             "--filter price=..3000\n");
  const Outcome chain = Run({"--steps", dir_.File("c.txt"), "--sort", "name"});
  ASSERT_EQ(chain.Status, 0) << chain.Err;
  const std::vector<Line> file = Lines(chain.Out);
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[1].Words, "[--descending --sort price]");
  EXPECT_EQ(file[1].Count, file[0].Count);
  EXPECT_EQ(file[2].Refusal, "refused: attribute \"Ｘ\" does not occur in the file");
  EXPECT_EQ(file[3].Count, Listed(sample_, {"--filter", "place=shoulder", "--filter", "price=..3000"}));
  EXPECT_EQ(file[4].Words, "--sort name");

  // Words it cannot read stop it, as they stop list.
  const Outcome wrong = Run({"--sort", "colour"});
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_EQ(wrong.Out, "");
  EXPECT_EQ(Vkcat({"explain"}).Status, 2);
}

}  // namespace
