// The help file of the program (velko.hlp): a UTF-8 text of topics, read by
// the help viewer vkhelp. Plain C++, so that it can be tested and fuzzed
// without a window system. The format is described in help/README.md.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A run of text inside a block; a link names the key of another topic.
struct HelpSpan {
  std::string text;
  std::string link;  // empty: plain text
};

struct HelpBlock {
  enum class Kind { Paragraph, Heading, Bullet };
  Kind kind = Kind::Paragraph;
  std::vector<HelpSpan> spans;
};

struct HelpTopic {
  std::string key;                 // "contents", "helponhelp", "201", ...
  std::optional<uint32_t> context;  // set when the key is a context number
  std::string title;
  std::vector<HelpBlock> blocks;
  std::vector<std::string> keywords;  // the words the index lists it under
};

struct HelpFile {
  std::vector<HelpTopic> topics;
  std::vector<std::string> errors;  // problems found while reading, one line each

  const HelpTopic* Find(std::string_view key) const;
  const HelpTopic* FindContext(uint32_t context) const;
};

// The keys of the two topics the help engine asks for by name.
inline constexpr std::string_view kContentsKey = "contents";
inline constexpr std::string_view kHelpOnHelpKey = "helponhelp";

// Reads a help file. Never fails: what cannot be understood is reported in
// `errors` and skipped.
HelpFile ParseHelpFile(std::string_view text);

// The topic as an HTML fragment for the viewer. All text is escaped; links
// become "topic:KEY" anchors, the only kind the viewer follows. A link to a
// key the file does not have shows as plain text.
std::string RenderTopicHtml(const HelpFile& file, const HelpTopic& topic);

// The page shown for a context number that has no topic.
std::string RenderMissingTopicHtml(const HelpFile& file, uint32_t context);

// One line of the keyword index: a topic's title or one of its keywords.
struct HelpIndexEntry {
  std::string text;
  std::string key;  // the topic it opens
  bool operator==(const HelpIndexEntry&) const = default;
};

// Every topic's title and keywords, in the order of their text (a text
// that leads to several topics is listed once for each).
std::vector<HelpIndexEntry> KeywordIndex(const HelpFile& file);

// The topics whose title, keywords or text hold every word of `query`
// (words split at blanks; Latin letters match in either case), in file
// order. An empty query finds nothing.
std::vector<const HelpTopic*> SearchTopics(const HelpFile& file, std::string_view query);
