/*
 * Checks the help system layer by layer, from the text format of a help file up to the WinHelp
 * call. ParseHelpFile turns text into a THelpFile, whose topics the tests then look up, render as
 * HTML, index and search. THelpViewer takes such a file and is driven through Handle, key presses
 * in its dialogs and link signals, so the widget tests need a running QApplication. WinHelp is
 * tried both with an engine put in its place and with a help file that does not exist. That engine
 * outlives the call that sets it, so the test that installs one must also take it away.
 */
#include "platform/help.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "base/search_fold.h"
#include "help/help_file.h"
#include "help/help_viewer.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "shell/program.h"

namespace fs = std::filesystem;

namespace {

// ---- the help file -------------------------------------------------------

const char kSample[] =
    "# comment\n"
    "== contents 目次\n"
    "## コマンド\n"
    "- [[201]]\n"
    "- [[202|重量の抽出]]\n"
    "- [[999]] goes nowhere\n"
    "\n"
    "first line\n"
    "second line\r\n"
    "\r\n"
    "日本語の行\n"
    "続き\n"
    "\n"
    "== helponhelp ヘルプの使い方\n"
    "<b>not bold</b> & [[https://example.com|web]] [[contents]]\n"
    "== 201 武装の価格\n"
    "価格で絞り込みます。\n"
    "== 202 武装の重量\n"
    "== 201 again\n"
    "lost\n"
    "== bad!key x\n";

// Four topics come out of six "==" lines: the second 201 and the key with "!" are refused with one
// error apiece. The text line under the repeated 201 goes with it and adds no error of its own.
TEST(HelpFileTest, ParsesTopicsBlocksAndLinks) {
  const THelpFile file = ParseHelpFile(kSample);
  ASSERT_EQ(file.Topics.size(), 4u);
  const THelpTopic* contents = file.Find("contents");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->Title, "目次");
  EXPECT_FALSE(contents->Context.has_value());
  ASSERT_EQ(contents->Blocks.size(), 6u);
  EXPECT_EQ(contents->Blocks[0].Kind, THelpBlock::TKind::Heading);
  EXPECT_EQ(contents->Blocks[1].Kind, THelpBlock::TKind::Bullet);
  // Block 1 is the bullet [[201]], a link without a text of its own; block 2 is [[202|重量の抽出]],
  // where the part after the bar is what the reader sees.
  EXPECT_EQ(contents->Blocks[1].Spans[0].Link, "201");
  EXPECT_EQ(contents->Blocks[2].Spans[0].Text, "重量の抽出");
  // Source lines up to a blank line make one paragraph. Latin lines are joined with a blank, also
  // when the line ends in \r\n, while Japanese lines are joined with nothing between them, as
  // block 5 shows.
  EXPECT_EQ(contents->Blocks[4].Spans[0].Text, "first line second line");
  EXPECT_EQ(contents->Blocks[5].Spans[0].Text, "日本語の行続き");

  const THelpTopic* price = file.FindContext(201);
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->Title, "武装の価格");  // the duplicate does not replace it
  EXPECT_EQ(file.FindContext(999), nullptr);
  EXPECT_EQ(file.Errors.size(), 2u);  // the duplicate and the bad key
}

// A link becomes an anchor when its target is a topic of the same file. [[201]] has no text, so
// the title of topic 201 stands in for it.
TEST(HelpFileTest, RendersEscapedHtmlWithTopicLinksOnly) {
  const THelpFile file = ParseHelpFile(kSample);
  const std::string contents = RenderTopicHtml(file, *file.Find("contents"));
  EXPECT_NE(contents.find("<a href=\"topic:201\">武装の価格</a>"), std::string::npos);
  EXPECT_NE(contents.find("<a href=\"topic:202\">重量の抽出</a>"), std::string::npos);
  EXPECT_EQ(contents.find("topic:999"), std::string::npos);  // no such topic: plain text

  const std::string how = RenderTopicHtml(file, *file.Find("helponhelp"));
  // Markup characters of the source have to arrive as entities, or the help text could bring in
  // tags of its own.
  EXPECT_NE(how.find("&lt;b&gt;not bold&lt;/b&gt; &amp;"), std::string::npos);
  EXPECT_EQ(how.find("href=\"https"), std::string::npos);
  EXPECT_NE(how.find("topic:contents"), std::string::npos);

  // The page for an unknown context names the number asked for and still offers a way back to the
  // contents.
  const std::string missing = RenderMissingTopicHtml(file, 4242);
  EXPECT_NE(missing.find("4242"), std::string::npos);
  EXPECT_NE(missing.find("topic:contents"), std::string::npos);
}

TEST(HelpFileTest, GarbageNeverBreaksTheReader) {
  std::string garbage;
  // 251 is prime, so the product runs through all byte values from 0 to 250 before it repeats.
  // NUL, line ends and broken UTF-8 are therefore among the 20000 bytes.
  for (int i = 0; i < 20000; ++i) garbage += static_cast<char>((i * 131) % 251);
  // The tail starts a valid topic 5 on a fresh line, then gives it empty, nested and unclosed
  // links. The text stops inside a link with no line end, and topic 5 must still be found.
  garbage += "\n== 5\n[[[[|]]]] [[ ]] [[a|";
  const THelpFile file = ParseHelpFile(garbage);
  for (const THelpTopic& topic : file.Topics) RenderTopicHtml(file, topic);
  EXPECT_NE(file.FindContext(5), nullptr);
  EXPECT_TRUE(ParseHelpFile("").Topics.empty());
}

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string BlockText(const THelpBlock& block) {
  std::string text;
  for (const THelpSpan& span : block.Spans) text += span.Text;
  return text;
}

// The ellipsis takes three bytes in UTF-8, hence the comparison of the last three. The size check
// comes first because size() - 3 would wrap around for a shorter string.
bool EndsWithEllipsis(const std::string& s) { return s.size() >= 3 && s.compare(s.size() - 3, 3, "…") == 0; }

// What is too big is cut where help/README.md says, never inside a
// character, and what follows it is read as usual.
TEST(HelpFileTest, LimitsCutWhatIsTooBigAndTheRestReadsOn) {
  const std::string next = "== after 後\nstill read\n";
  {
    SCOPED_TRACE("a paragraph, a heading and a title of three-byte characters");
    const std::string huge = Repeat("あ", 40000);
    // The two long lines form one paragraph and the blank line ends it before the heading, so two
    // blocks are expected. The text passed in is a temporary that is gone after this statement;
    // the checks below rely on the result owning its strings.
    const THelpFile file = ParseHelpFile("== big " + huge + "\n" + huge + "\n" + huge + "\n\n## " + huge + "\n" + next);
    const THelpTopic& big = *file.Find("big");
    EXPECT_LE(big.Title.size(), kMaxHelpTitleBytes);
    EXPECT_EQ(big.Title.size() % 3, 0u);
    ASSERT_EQ(big.Blocks.size(), 2u);
    for (const THelpBlock& block : big.Blocks) {
      const std::string text = BlockText(block);
      EXPECT_LE(text.size(), kMaxHelpBlockBytes);
      // The cut has to use the room it is given: at most seven bytes may stay free, enough for a
      // character that no longer fits whole.
      EXPECT_GT(text.size(), kMaxHelpBlockBytes - 8);
      EXPECT_TRUE(EndsWithEllipsis(text));
      // Both あ and the ellipsis are three bytes long, so a length that three does not divide would
      // mean a character was split.
      EXPECT_EQ(text.size() % 3, 0u);  // whole characters only
    }
    ASSERT_NE(file.Find("after"), nullptr);
    EXPECT_EQ(BlockText(file.Find("after")->Blocks.at(0)), "still read");
  }
  {
    SCOPED_TRACE("a paragraph that fills its room exactly, then more Latin lines");
    // The a's leave exactly three bytes, just enough for the ellipsis. Were one b let in with its
    // joining blank, the mark would no longer fit within the limit.
    const THelpFile file =
        ParseHelpFile("== full\n" + std::string(kMaxHelpBlockBytes - 3, 'a') + "\n" + Repeat("b\n", 100) + "\n" + next);
    const std::string text = BlockText(file.Find("full")->Blocks.at(0));
    EXPECT_LE(text.size(), kMaxHelpBlockBytes);
    EXPECT_TRUE(EndsWithEllipsis(text));
    EXPECT_EQ(text.find('b'), std::string::npos);
    ASSERT_NE(file.Find("after"), nullptr);
  }
  {
    SCOPED_TRACE("a topic of too many blocks, then one of too much text");
    const THelpFile file = ParseHelpFile("== many\n" + Repeat("- item\n", 3000) + "== long\n" +
                                         Repeat(Repeat("x", 10000) + "\n\n", 20) + next);
    const THelpTopic& many = *file.Find("many");
    // The closing "…" paragraph counts towards the limit, so one bullet fewer than the limit is
    // kept. Its kind tells it from the bullets before it.
    ASSERT_EQ(many.Blocks.size(), kMaxHelpTopicBlocks);
    EXPECT_EQ(many.Blocks.back().Kind, THelpBlock::TKind::Paragraph);
    EXPECT_EQ(BlockText(many.Blocks.back()), "…");
    const THelpTopic& longer = *file.Find("long");
    std::size_t bytes = 0;
    for (const THelpBlock& block : longer.Blocks) bytes += BlockText(block).size();
    // The three extra bytes are the ellipsis block, which may be added after the text has used up
    // its allowance.
    EXPECT_LE(bytes, kMaxHelpTopicBytes + 3);
    EXPECT_EQ(BlockText(longer.Blocks.back()), "…");
    // Paragraphs of 10000 bytes are kept whole as long as they fit, and the one that does not fit
    // is dropped, not shortened. The added 1 is the ellipsis block.
    EXPECT_EQ(longer.Blocks.size(), kMaxHelpTopicBytes / 10000 + 1);
    ASSERT_NE(file.Find("after"), nullptr);
    // The limits count per topic: the one after two overfull topics still gets its block.
    EXPECT_EQ(file.Find("after")->Blocks.size(), 1u);
  }
  {
    SCOPED_TRACE("more topics than the limit, and many problems");
    // These lines stand before the first "==" and belong to no topic, so they give 500 errors.
    std::string text = Repeat("stray\n", 500);
    for (std::size_t i = 0; i < kMaxHelpTopics + 10; ++i) text += "== " + std::to_string(i) + " t\n";
    const THelpFile file = ParseHelpFile(text);
    EXPECT_EQ(file.Topics.size(), kMaxHelpTopics);
    // Keys are the numbers from 0 up, so the last topic kept has the number kMaxHelpTopics - 1 and
    // the next one is missing.
    ASSERT_NE(file.FindContext(kMaxHelpTopics - 1), nullptr);
    EXPECT_EQ(file.FindContext(kMaxHelpTopics - 1)->Key, std::to_string(kMaxHelpTopics - 1));
    EXPECT_EQ(file.FindContext(kMaxHelpTopics), nullptr);
    // The ten topics too many give a single error, 501 in all with the stray lines. With 100 of
    // them kept, 401 remain for the closing count, which takes the one extra entry.
    ASSERT_EQ(file.Errors.size(), kMaxHelpErrors + 1);
    // 500 stray lines and the topic limit: the first hundred are told, then a count.
    EXPECT_EQ(file.Errors.back(), "and 401 more problems");
  }
  {
    SCOPED_TRACE("more keywords than the limit, over many topics");
    std::string text;
    // Each topic asks for 700 keywords, 70000 in all. The first 93 topics use 65100 and the 94th
    // gets the remaining 436, which leaves none for the last six. Equal keywords in one topic are
    // not merged here and count one by one.
    for (std::size_t i = 0; i < 100; ++i) text += "== t" + std::to_string(i) + " t\n@ " + Repeat("k;", 700) + "\n";
    const THelpFile file = ParseHelpFile(text);
    std::size_t keywords = 0;
    for (const THelpTopic& topic : file.Topics) keywords += topic.Keywords.size();
    EXPECT_EQ(keywords, kMaxHelpKeywords);
    EXPECT_EQ(file.Topics.back().Keywords.size(), 0u);
    EXPECT_EQ(file.Errors, std::vector<std::string>{"line 188: more than 65536 keywords; the rest are ignored"});
    // Each text once per topic: the 100 titles, and "k" of the 94 topics that kept one.
    EXPECT_EQ(THelpSearch(file).Index().size(), 100u + 94u);
  }
}

THelpFile ProgramHelp() {
  QFile source(QStringLiteral(VK_SOURCE_HELP_FILE));
  // ASSERT macros return void and cannot be used in a function with a result. ADD_FAILURE marks
  // the test as failed and goes on; readAll then yields nothing and the caller gets a file without
  // topics.
  if (!source.open(QIODevice::ReadOnly)) ADD_FAILURE() << VK_SOURCE_HELP_FILE;
  const QByteArray bytes = source.readAll();
  return ParseHelpFile(std::string_view(bytes.constData(), bytes.size()));
}

// The program's own help file: every command of the menu bar and the list's
// context menu has its topic, and every link leads somewhere.
TEST(HelpFileTest, VelkoHlpCoversEveryMenuCommand) {
  const THelpFile file = ProgramHelp();
  // The message is evaluated only if the check fails, so front() is never called on an empty list.
  EXPECT_TRUE(file.Errors.empty()) << file.Errors.front();
  // Every command of menu 100 and of the list window's context menu, as the
  // program's menu resources hold them.
  std::vector<uint32_t> ids;
  for (const TMenuResource& menu : ProgramModule().Menus)
    for (const TMenuEntry& entry : menu.Entries)
      if (entry.Id != 0) ids.push_back(entry.Id);
  // Without this lower bound the loop below would pass without checking anything if the menus came
  // back empty.
  ASSERT_GE(ids.size(), 59u + 11u);  // menu 100 alone has 59, the context menu 11
  for (uint32_t id : ids) {
    const THelpTopic* topic = file.FindContext(id);
    ASSERT_NE(topic, nullptr) << "no topic for command " << id;
    EXPECT_FALSE(topic->Title.empty()) << id;
    EXPECT_FALSE(topic->Blocks.empty()) << id;
    EXPECT_FALSE(topic->Keywords.empty()) << "no keywords for command " << id;
  }
  const THelpTopic* contents = file.Find(kContentsKey);
  ASSERT_NE(contents, nullptr);
  ASSERT_NE(file.Find(kHelpOnHelpKey), nullptr);
  // The contents reach every topic, directly or through a topic it links.
  std::vector<std::string> reached = {contents->Key};
  // A walk over the links, with reached as both the queue and the record of what was seen. It
  // grows inside the loop, so it is gone through by index; iterators would not survive a
  // push_back.
  for (std::size_t i = 0; i < reached.size(); ++i) {
    for (const THelpBlock& block : file.Find(reached[i])->Blocks)
      for (const THelpSpan& span : block.Spans) {
        if (span.Link.empty()) continue;
        EXPECT_NE(file.Find(span.Link), nullptr) << reached[i] << " links to " << span.Link;
        // Only links that lead to a topic are added, so the Find at the head of the loop never
        // returns null. The check for a link already listed makes the walk end even where topics
        // link to each other in a circle.
        if (file.Find(span.Link) && std::find(reached.begin(), reached.end(), span.Link) == reached.end())
          reached.push_back(span.Link);
      }
  }
  for (const THelpTopic& topic : file.Topics)
    EXPECT_NE(std::find(reached.begin(), reached.end(), topic.Key), reached.end())
        << topic.Key << " cannot be reached from the contents";
}

// Keywords come from "@" lines; the index lists titles and keywords in the
// order of their text; the search wants every word, Latin in either case.
TEST(HelpFileTest, KeywordsIndexAndFullTextSearch) {
  const THelpFile file = ParseHelpFile(
      "== a Price 価格\n"
      "@ 値段; cost、お金\n"
      "@\n"
      "Filters by Price and [[b]].\n"
      "== b 重量\n"
      "@ お金\n"
      "重さで絞り込みます。\n");
  ASSERT_EQ(file.Topics.size(), 2u);
  EXPECT_TRUE(file.Errors.empty());
  // Keywords keep the order of the source, parted here by ";" and by "、". The bare "@" line adds
  // neither a keyword nor an error.
  EXPECT_EQ(file.Topics[0].Keywords, (std::vector<std::string>{"値段", "cost", "お金"}));
  // Titles and keywords share one list in byte order: capital P comes before small c, then kana,
  // then kanji. お金 belongs to both topics and gets a line for each, a before b.
  EXPECT_EQ(KeywordIndex(file),
            (std::vector<THelpIndexEntry>{
                {"Price 価格", "a"}, {"cost", "a"}, {"お金", "a"}, {"お金", "b"}, {"値段", "a"}, {"重量", "b"}}));
  auto keys = [&](std::string_view query) {
    std::vector<std::string> found;
    for (const THelpTopic* t : SearchTopics(file, query)) found.push_back(t->Key);
    return found;
  };
  const std::vector<std::string> none;
  EXPECT_EQ(keys("PRICE filters"), std::vector<std::string>{"a"});
  EXPECT_EQ(keys("重量"), (std::vector<std::string>{"a", "b"}));  // a links to b by its title
  EXPECT_EQ(keys("お金"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(keys("重さ　絞り"), std::vector<std::string>{"b"});  // a full-width blank parts words
  // One word is in b and the other in a; as no topic has both, nothing is found.
  EXPECT_EQ(keys("重さ price"), none);
  EXPECT_EQ(keys(""), none);
  // The bytes are a full-width blank. A query of blanks finds no topic, whereas the index answers
  // blanks with its whole list.
  EXPECT_EQ(keys(" \xE3\x80\x80 "), none);

  // The index narrowed as one types: every line for nothing, blanks around
  // the text aside, Latin in either case.
  const THelpSearch search(file);
  // IndexLines gives positions in Index(), not entries. The key is put behind the text so that the
  // two lines for お金 can be told apart.
  auto lines = [&](std::string_view typed) {
    std::vector<std::string> shown;
    for (std::size_t line : search.IndexLines(typed))
      shown.push_back(search.Index()[line].Text + "/" + search.Index()[line].Key);
    return shown;
  };
  EXPECT_EQ(lines("").size(), 6u);
  EXPECT_EQ(lines("お金"), (std::vector<std::string>{"お金/a", "お金/b"}));
  EXPECT_EQ(lines("  PRICE "), std::vector<std::string>{"Price 価格/a"});
  EXPECT_EQ(lines("o"), (std::vector<std::string>{"cost/a"}));
  // "cost" and "お金" are neighbours in the index, so this text would match if the lines were
  // searched as one string joined by line ends.
  EXPECT_EQ(lines("st\nお"), std::vector<std::string>{});  // never across two lines
  EXPECT_EQ(lines("量"), std::vector<std::string>{"重量/b"});
}

// However a word is written (the menu's half-width ｿｰﾄ, the help's ソート,
// typed in hiragana or in another width or case), it finds the same topics.
TEST(HelpFileTest, SearchFindsTheSameTopicsHoweverAWordIsWritten) {
  const THelpFile file = ProgramHelp();
  const THelpSearch search(file);
  const std::vector<std::vector<const char*>> spellings = {
      {"ソート", "ｿｰﾄ", "そーと"},
      {"ダメージ 距離", "ﾀﾞﾒｰｼﾞ　距離", "だめーじ 距離"},
      {"Shift+F10", "shift+f10", "ＳＨＩＦＴ＋Ｆ１０"},
      {"ｺﾝﾋﾟｭｰﾀ", "コンピュータ", "こんぴゅーた"},
  };
  for (const auto& words : spellings) {
    // The results are pointers into file, so comparing them below means the same topics in the
    // same order. That works because all the searches run on this one file.
    const std::vector<const THelpTopic*> found = SearchTopics(file, words[0]);
    EXPECT_FALSE(found.empty()) << words[0];
    // The index may well have no line for a phrase such as "ダメージ 距離"; all that is asked is that
    // the other spellings give the same answer.
    const std::vector<std::size_t> lines = search.IndexLines(words[0]);
    for (const char* other : words) {
      EXPECT_EQ(SearchTopics(file, other), found) << other;
      EXPECT_EQ(search.IndexLines(other), lines) << other;
    }
  }
  // Every sort topic says ソート; the menu's spelling used to find four.
  EXPECT_GT(SearchTopics(file, "ｿｰﾄ").size(), 20u);
  EXPECT_EQ(search.IndexLines("  ").size(), search.Index().size());
  EXPECT_TRUE(search.IndexLines("存在しない語").empty());
}

// A topic that names a value of a weapon is found under that value in the
// index. A longer name is one value (期待ダメージ is not also ダメージ), and the
// formula's menu name 有効ダメージ計算 names none.
TEST(HelpFileTest, EveryTopicThatNamesAValueHasItAsAKeyword) {
  // Longer names first, so that a shorter one inside them is not counted.
  const std::string values =
      "期待ダメージ コンピュータ低下率 センサー低下率 攻撃低下率 回避低下率 移動低下率 ダメージ 攻撃回数 "
      "総弾数 命中率 破壊力 被弾率 防御率 装甲値 誘爆率 価格 重量 威力 属性";
  const THelpFile file = ProgramHelp();
  for (const THelpTopic& topic : file.Topics) {
    // A line end parts the title and the spans, so that the end of one and the start of the next
    // cannot form a value's name together.
    std::string text = topic.Title;
    for (const THelpBlock& block : topic.Blocks)
      for (const THelpSpan& span : block.Spans) text += "\n" + span.Text;
    text = FoldForSearch(text);
    const auto cut = [&](const std::string& word) {
      // A found word is replaced by a line end and not just removed; otherwise the text on either
      // side of it could close up into another name.
      for (std::size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), "\n");
    };
    // This has to go before the values are looked for, or the ダメージ inside it would count as naming
    // that value.
    cut(FoldForSearch("有効ダメージ計算"));
    for (std::size_t from = 0, to; from < values.size(); from = to + 1) {
      // After the last name find returns npos, and min turns that into the end of the string; from
      // then passes the end and the loop stops.
      to = std::min(values.find(' ', from), values.size());
      const std::string value = values.substr(from, to - from), folded = FoldForSearch(value);
      if (text.find(folded) == std::string::npos) continue;
      // Cutting the name out is what makes the order of the list matter: a text that says only
      // 期待ダメージ has nothing left when ダメージ comes up.
      cut(folded);
      // The keyword must equal the value once both are folded; one that merely contains it is not
      // enough.
      EXPECT_TRUE(std::any_of(topic.Keywords.begin(), topic.Keywords.end(),
                              [&](const std::string& k) { return FoldForSearch(k) == folded; }))
          << topic.Key << " names " << value;
    }
  }
}

// ---- the request format ---------------------------------------------------

TEST(HelpRequestTest, EncodesAndAcceptsOnlyTheFourRequests) {
  // What is encoded must decode to the same command and data. A context may carry any of the
  // numbers tried, up to the largest 32-bit value; the other three requests carry 0.
  for (const THelpRequest r :
       {THelpRequest{HELP_CONTEXT, CM_FONT}, THelpRequest{HELP_CONTEXT, 0xFFFFFFFFu}, THelpRequest{HELP_QUIT, 0},
        THelpRequest{HELP_CONTENTS, 0}, THelpRequest{HELP_HELPONHELP, 0}}) {
    const auto bytes = EncodeHelpRequest(r);
    const auto back = DecodeHelpRequest(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Command, r.Command);
    EXPECT_EQ(back->Data, r.Data);
  }
  // The array is taken by value and the size apart from it, so a short message can be tried
  // without changing the bytes.
  auto rejected = [](std::array<uint8_t, kHelpRequestSize> bytes, std::size_t size = kHelpRequestSize) {
    return !DecodeHelpRequest(bytes.data(), size).has_value();
  };
  const auto good = EncodeHelpRequest({HELP_CONTEXT, CM_FILTER_PRICE});
  EXPECT_TRUE(rejected(good, 15));
  // Encoding does not judge the command: numbers outside the four are packed like the rest, and it
  // is the decoder that refuses them.
  EXPECT_TRUE(rejected(EncodeHelpRequest({5, 0})));
  EXPECT_TRUE(rejected(EncodeHelpRequest({0, 0})));
  // The contents request has no use for data, so a value other than 0 makes it invalid and is not
  // ignored.
  EXPECT_TRUE(rejected(EncodeHelpRequest({HELP_CONTENTS, 7})));
  auto bad_magic = good;
  bad_magic[0] = 'X';
  EXPECT_TRUE(rejected(bad_magic));
  auto bad_padding = good;
  // Bytes that carry no meaning must be 0 too; a single one set is enough for a refusal.
  bad_padding[14] = 1;
  EXPECT_TRUE(rejected(bad_padding));
  // A null pointer is refused even with a full length, so it has to be checked before anything is
  // read.
  EXPECT_FALSE(DecodeHelpRequest(nullptr, 16).has_value());
}

// ---- the viewer, in this process -------------------------------------------

THelpFile SampleFile() { return ParseHelpFile(kSample); }

TEST(HelpViewerTest, HandlesTheFourRequests) {
  THelpViewer viewer(SampleFile());
  viewer.Handle({HELP_CONTEXT, CM_FILTER_PRICE});
  // CM_FILTER_PRICE is 201, which is why this request lands on the sample's topic of that number.
  EXPECT_EQ(viewer.CurrentPage(), "201");
  EXPECT_TRUE(viewer.isVisible());
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("価格で絞り込みます")));
  EXPECT_TRUE(viewer.windowTitle().contains(QStringLiteral("武装の価格")));
  viewer.Handle({HELP_HELPONHELP, 0});
  EXPECT_EQ(viewer.CurrentPage(), "helponhelp");
  viewer.Handle({HELP_CONTENTS, 0});
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  viewer.Handle({HELP_CONTEXT, 31337});
  // A context without a topic gets a page named "?" and the number. It enters the history like a
  // real topic, which is why Back and Forward below can leave it and return.
  EXPECT_EQ(viewer.CurrentPage(), "?31337");
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("トピックが見つかりません")));
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("31337")));
  viewer.Back();
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  viewer.Forward();
  EXPECT_EQ(viewer.CurrentPage(), "?31337");
  viewer.Handle({HELP_QUIT, 0});
  // The quit request hides the window; the object itself lives on until the end of the test.
  EXPECT_FALSE(viewer.isVisible());
}

TEST(HelpViewerTest, SearchOpensATopicByKeywordOrByItsText) {
  THelpViewer viewer(SampleFile());
  viewer.Handle({HELP_CONTENTS, 0});
  viewer.ShowSearch();
  QDialog* search = viewer.SearchWindow();
  ASSERT_NE(search, nullptr);
  // The boxes and lists are found by their object names, so these names must stay in step with the
  // dialog. They are checked for null before use, since findChild returns null for a name it does
  // not find.
  const QList<QLineEdit*> boxes = {search->findChild<QLineEdit*>(QStringLiteral("vk_help_keyword")),
                                   search->findChild<QLineEdit*>(QStringLiteral("vk_help_words"))};
  const QList<QListView*> lists = {search->findChild<QListView*>(QStringLiteral("vk_help_index")),
                                   search->findChild<QListView*>(QStringLiteral("vk_help_results"))};
  for (QObject* o : {static_cast<QObject*>(boxes[0]), static_cast<QObject*>(boxes[1]), static_cast<QObject*>(lists[0]),
                     static_cast<QObject*>(lists[1])})
    ASSERT_NE(o, nullptr);
  auto lines = [](QListView* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
      texts.push_back(list->model()->index(row, 0).data().toString().toStdString());
    return texts;
  };
  EXPECT_EQ(lines(lists[0]).size(), 4u);  // every title of the sample
  // The index narrows to what is typed; Enter opens the chosen line.
  boxes[0]->insert(QStringLiteral("重量"));  // as an input method delivers it
  // The contents topic also shows 重量 in a link, but the index holds titles and keywords alone, so
  // only topic 202 is left.
  EXPECT_EQ(lines(lists[0]), std::vector<std::string>{"武装の重量"});
  QTest::keyClick(boxes[0], Qt::Key_Return);
  EXPECT_EQ(viewer.CurrentPage(), "202");
  EXPECT_FALSE(search->isVisible());
  // Down in the box walks the list: the second of two lines opens.
  viewer.ShowSearch();
  // setText replaces what the box may still hold from the last search, where insert would add to
  // it. The titles of 201 and 202 both begin with 武装の.
  boxes[0]->setText(QStringLiteral("武装の"));
  ASSERT_GE(lines(lists[0]).size(), 2u);
  QTest::keyClick(boxes[0], Qt::Key_Down);
  // The list keeps the topic's key under UserRole. It is read before Enter closes the dialog, and
  // the expected page thus does not hang on how the index is sorted.
  const std::string second = lists[0]->currentIndex().data(Qt::UserRole).toString().toStdString();
  QTest::keyClick(boxes[0], Qt::Key_Return);
  EXPECT_EQ(viewer.CurrentPage(), second);
  // The full text: the words anywhere in a topic.
  viewer.ShowSearch();
  boxes[1]->insert(QStringLiteral("絞り込みます"));
  ASSERT_EQ(lines(lists[1]).size(), 1u);
  QTest::keyClick(boxes[1], Qt::Key_Return);
  EXPECT_EQ(viewer.CurrentPage(), "201");
  // The title names the topic once, after the viewer's name.
  EXPECT_EQ(viewer.windowTitle().toStdString(), "ＫＲ武装カタログ ヘルプ - 武装の価格");
}

TEST(HelpViewerTest, HistoryListsTheTopicsShownLatestFirstOnceEach) {
  THelpViewer viewer(SampleFile());
  for (uint32_t id : {201u, 202u, 201u}) viewer.Handle({HELP_CONTEXT, id});
  // Showing 201 again moves it to the front instead of listing it twice. The contents are there
  // without a request for them, as the page the viewer starts from.
  EXPECT_EQ(viewer.Visited(), (std::vector<std::string>{"201", "202", "contents"}));
  viewer.ShowHistory();
  auto* list = viewer.HistoryWindow()->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(2)->text().toStdString(), "目次");
  // The one before the topic shown is chosen to begin with.
  EXPECT_EQ(list->currentRow(), 1);
  // Row 1 is topic 202, so Enter goes there. Choosing from the history is a step like any other,
  // and Back then returns to 201.
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(viewer.CurrentPage(), "202");
  EXPECT_FALSE(viewer.HistoryWindow()->isVisible());
  viewer.Back();
  EXPECT_EQ(viewer.CurrentPage(), "201");
}

TEST(HelpViewerTest, FollowsOnlyTopicLinks) {
  THelpViewer viewer(SampleFile());
  viewer.Handle({HELP_CONTENTS, 0});
  // The signal is emitted directly in place of a mouse click, which lets the test try addresses
  // that the rendered page would not offer as links.
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("https://example.com/")));
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("file:///etc/passwd")));
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("topic:nosuch")));
  // One check covers the three links above. A link to an unknown topic leaves the page as it is,
  // unlike an unknown context given to Handle, which opens a page saying so.
  EXPECT_EQ(viewer.CurrentPage(), "contents");
  emit viewer.Browser()->anchorClicked(QUrl(QStringLiteral("topic:202")));
  EXPECT_EQ(viewer.CurrentPage(), "202");
  // Pages may not pull in files by themselves either: a request for a local file as an image must
  // come back as an invalid variant.
  EXPECT_FALSE(viewer.Browser()
                   ->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd")))
                   .isValid());
}

TEST(HelpViewerTest, UnreadableFileShowsWhyInsteadOfCrashing) {
  QString error;
  THelpFile file = LoadHelpFile(QStringLiteral("/nonexistent/velko.hlp"), &error);
  EXPECT_FALSE(error.isEmpty());
  // The viewer gets the reason along with the empty file. A request for a topic then shows that
  // reason and not merely that the topic was not found.
  THelpViewer viewer(std::move(file), error);
  viewer.Handle({HELP_CONTEXT, CM_FILTER_PRICE});
  EXPECT_TRUE(viewer.CurrentHtml().contains(QStringLiteral("読み込めません")));
}

// ---- WinHelp ----------------------------------------------------------------

TEST(WinHelpTest, TestEngineReplacesTheViewer) {
  // The file name is kept as a string because the engine is handed only a pointer.
  struct Call {
    std::string File;
    uint16_t Command;
    uint32_t Data;
  };
  std::vector<Call> calls;
  SetHelpEngineForTests([&](HWND, const char* file, uint16_t command, uint32_t data) {
    calls.push_back({file, command, data});
    // The result differs by command so that the two calls below can show that WinHelp passes on
    // what the engine returns.
    return command != HELP_QUIT;
  });
  EXPECT_TRUE(WinHelp(nullptr, "velko.hlp", HELP_CONTEXT, CM_FONT));
  EXPECT_FALSE(WinHelp(nullptr, "velko.hlp", HELP_QUIT, 0));
  // The engine holds a reference to calls, so it must go before that vector does. It is removed
  // ahead of the ASSERT, which would leave the function on failure and let the engine stay for
  // later tests.
  SetHelpEngineForTests({});
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].File, "velko.hlp");
  EXPECT_EQ(calls[0].Command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].Data, 420u);
  EXPECT_EQ(calls[1].Command, HELP_QUIT);
}

TEST(WinHelpTest, MissingHelpFileIsReportedAndFails) {
  QString shown;
  // The message box is modal and WinHelp does not return until it is closed. The timer must
  // therefore be set before the call: it fires in the box's own event loop, notes the text and
  // accepts the box.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(WinHelp(nullptr, "no-such-help.hlp", HELP_CONTENTS, 0));
  EXPECT_TRUE(shown.contains(QStringLiteral("no-such-help.hlp"))) << shown.toStdString();
  EXPECT_EQ(FindHelpFile("no-such-help.hlp"), "");
  // No timer stands ready here to close a box, so an unknown command has to be refused without
  // opening a modal one.
  EXPECT_FALSE(WinHelp(nullptr, "velko.hlp", 9, 0));  // not one of the four
}

}  // namespace
