// The help file of the program (velko.hlp): a UTF-8 text of topics, read by
// the help viewer vkhelp. Plain C++, so that it can be tested and fuzzed
// without a window system. The format is described in help/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Limits of what the reader takes (help/README.md lists them). Reading is
// linear in the file's size, so the limits keep memory and the viewer's
// layout small, not the reader's time.
inline constexpr std::size_t kMaxHelpFileBytes = 8u << 20;     // larger: not a help file
inline constexpr std::size_t kMaxHelpErrors = 100;             // then one line counts the rest
inline constexpr std::size_t kMaxHelpTopics = 65536;           // the rest of the file is ignored
inline constexpr std::size_t kMaxHelpBlockBytes = 16u << 10;   // longer text is cut, marked with …
inline constexpr std::size_t kMaxHelpTitleBytes = 256;         // longer titles are cut
inline constexpr std::size_t kMaxHelpTopicBlocks = 1000;       // a topic's further blocks are dropped,
inline constexpr std::size_t kMaxHelpTopicBytes = 128u << 10;  // and those past this much text; … marks it
inline constexpr std::size_t kMaxHelpKeywords = 65536;         // in the file; further ones are ignored

// A run of text inside a block; a link names the key of another topic.
struct THelpSpan {
  std::string Text;
  std::string Link;  // empty: plain text
};

struct THelpBlock {
  enum class TKind { Paragraph, Heading, Bullet };
  TKind Kind = TKind::Paragraph;
  std::vector<THelpSpan> Spans;
};

struct THelpTopic {
  std::string Key;                  // "contents", "helponhelp", "201", ...
  std::optional<uint32_t> Context;  // set when the key is a context number
  std::string Title;
  std::vector<THelpBlock> Blocks;
  std::vector<std::string> Keywords;  // the words the index lists it under
};

struct THelpFile {
  std::vector<THelpTopic> Topics;
  std::vector<std::string> Errors;  // problems found while reading, one line each

  // Constant time; the first topic of a key or number wins.
  const THelpTopic* Find(std::string_view key) const;
  const THelpTopic* FindContext(uint32_t context) const;
  // Appends a topic unless its key is taken; false when it is.
  bool Add(THelpTopic topic);

 private:
  std::unordered_map<std::string, std::size_t> by_key_;
  std::unordered_map<uint32_t, std::size_t> by_context_;
};

// The keys of the two topics the help engine asks for by name.
inline constexpr std::string_view kContentsKey = "contents";
inline constexpr std::string_view kHelpOnHelpKey = "helponhelp";

// Reads a help file. Never fails: what cannot be understood is reported in
// `errors` and skipped.
THelpFile ParseHelpFile(std::string_view text);

// The topic as an HTML fragment for the viewer. All text is escaped; links
// become "topic:KEY" anchors, the only kind the viewer follows. A link to a
// key the file does not have shows as plain text.
std::string RenderTopicHtml(const THelpFile& file, const THelpTopic& topic);

// The page shown for a context number that has no topic.
std::string RenderMissingTopicHtml(const THelpFile& file, uint32_t context);

// One line of the keyword index: a topic's title or one of its keywords.
struct THelpIndexEntry {
  std::string Text;
  std::string Key;  // the topic it opens
  bool operator==(const THelpIndexEntry&) const = default;
};

// Every topic's title and keywords, in the order of their text (a text
// that leads to several topics is listed once for each).
std::vector<THelpIndexEntry> KeywordIndex(const THelpFile& file);

// The topics whose title, keywords or text hold every word of `query`
// (words split at blanks of either width), in file order. Texts and words
// are compared folded (base/search_fold.h): ｿｰﾄ finds ソート, SHIFT finds
// Shift. An empty query finds nothing.
std::vector<const THelpTopic*> SearchTopics(const THelpFile& file, std::string_view query);

// What 検索 looks through, made once for a file: the keyword index and
// every topic's text, folded as a search compares them and laid end to end,
// so that a keystroke costs one pass over at most the file's size, however
// many lines or topics it holds.
class THelpSearch {
 public:
  explicit THelpSearch(const THelpFile& file);

  const std::vector<THelpIndexEntry>& Index() const { return index_; }
  // The lines of the index that hold `typed` (its blanks around it aside,
  // both folded as SearchTopics folds), in index order: every line for
  // nothing typed.
  std::vector<std::size_t> IndexLines(std::string_view typed) const;
  // The topics, by their place in the file, as SearchTopics finds them.
  std::vector<std::size_t> Topics(std::string_view query) const;

 private:
  std::vector<THelpIndexEntry> index_;
  std::string index_text_;  // each line folded, ended by '\n'
  std::vector<std::size_t> index_starts_;
  std::string topic_text_;  // each topic's text folded, ended by '\0'
  std::vector<std::size_t> topic_starts_;
};
