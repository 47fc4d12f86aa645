#include "help/help_file.h"

#include <algorithm>
#include <charconv>

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!IsKeyChar(c)) return false;
  return true;
}

std::optional<uint32_t> ContextNumber(std::string_view key) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Inline text with [[key]] and [[key|text]] links.
std::vector<HelpSpan> ParseSpans(std::string_view text) {
  std::vector<HelpSpan> spans;
  auto add_plain = [&spans](std::string_view s) {
    if (s.empty()) return;
    if (!spans.empty() && spans.back().link.empty())
      spans.back().text += s;
    else
      spans.push_back({std::string(s), {}});
  };
  while (!text.empty()) {
    const std::size_t open = text.find("[[");
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find("]]", open + 2);
    if (close == std::string_view::npos) break;
    add_plain(text.substr(0, open));
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    const std::size_t bar = inner.find('|');
    const std::string_view key = TrimBlanks(inner.substr(0, bar));
    const std::string_view label =
        bar == std::string_view::npos ? std::string_view() : TrimBlanks(inner.substr(bar + 1));
    if (IsValidKey(key))
      spans.push_back({std::string(label), std::string(key)});
    else
      add_plain(text.substr(open, close + 2 - open));
    text.remove_prefix(close + 2);
  }
  add_plain(text);
  return spans;
}

std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string RenderSpans(const HelpFile& file, const std::vector<HelpSpan>& spans) {
  std::string out;
  for (const HelpSpan& span : spans) {
    if (span.link.empty()) {
      out += Escape(span.text);
      continue;
    }
    const HelpTopic* target = file.Find(span.link);
    const std::string& label = !span.text.empty() ? span.text : target ? target->title : span.link;
    if (!target) {
      out += Escape(label);
      continue;
    }
    out += "<a href=\"topic:" + target->key + "\">" + Escape(label) + "</a>";
  }
  return out;
}

}  // namespace

const HelpTopic* HelpFile::Find(std::string_view key) const {
  for (const HelpTopic& topic : topics)
    if (topic.key == key) return &topic;
  return nullptr;
}

const HelpTopic* HelpFile::FindContext(uint32_t context) const {
  for (const HelpTopic& topic : topics)
    if (topic.context == context) return &topic;
  return nullptr;
}

HelpFile ParseHelpFile(std::string_view text) {
  HelpFile file;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  HelpTopic* topic = nullptr;
  bool skipping = false;     // inside a topic that was rejected
  std::string paragraph;     // lines of the paragraph being gathered
  std::size_t line_number = 0;

  auto error = [&file, &line_number](const std::string& what) {
    file.errors.push_back("line " + std::to_string(line_number) + ": " + what);
  };
  auto flush = [&]() {
    if (topic && !paragraph.empty())
      topic->blocks.push_back({HelpBlock::Kind::Paragraph, ParseSpans(paragraph)});
    paragraph.clear();
  };

  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view raw = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (!raw.empty() && raw.front() == '#' && raw.substr(0, 2) != "##") continue;
    const std::string_view line = TrimBlanks(raw);

    if (line.substr(0, 2) == "==") {
      flush();
      std::string_view rest = TrimBlanks(line.substr(2));
      const std::size_t blank = rest.find_first_of(" \t");
      const std::string_view key = rest.substr(0, blank);
      const std::string_view title =
          blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank));
      topic = nullptr;
      skipping = true;
      if (!IsValidKey(key)) {
        error("a topic needs a key of letters, digits, '_' or '-'");
      } else if (file.Find(key)) {
        error("topic " + std::string(key) + " appears twice; the first one is kept");
      } else {
        file.topics.push_back({std::string(key), ContextNumber(key), std::string(title), {}});
        topic = &file.topics.back();
        skipping = false;
      }
      continue;
    }
    if (skipping) continue;
    if (!topic) {
      if (!line.empty()) error("text before the first topic is ignored");
      continue;
    }
    if (line.empty()) {
      flush();
    } else if (line.substr(0, 2) == "##") {
      flush();
      topic->blocks.push_back({HelpBlock::Kind::Heading, ParseSpans(TrimBlanks(line.substr(2)))});
    } else if (line.substr(0, 2) == "@ ") {
      // Keywords, separated by ';' or '、'.
      std::string list(TrimBlanks(line.substr(2)));
      for (std::size_t at; (at = list.find("、")) != std::string::npos;) list.replace(at, 3, ";");
      std::string_view rest = list;
      while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        const std::string_view word = TrimBlanks(rest.substr(0, semi));
        if (!word.empty()) topic->keywords.emplace_back(word);
        rest.remove_prefix(semi == std::string_view::npos ? rest.size() : semi + 1);
      }
    } else if (line.substr(0, 2) == "- ") {
      flush();
      topic->blocks.push_back({HelpBlock::Kind::Bullet, ParseSpans(TrimBlanks(line.substr(2)))});
    } else {
      // Japanese runs on without a blank; Latin words need one.
      if (!paragraph.empty() && IsAscii(paragraph.back()) && IsAscii(line.front())) paragraph += ' ';
      paragraph += line;
    }
  }
  flush();
  return file;
}

std::string RenderTopicHtml(const HelpFile& file, const HelpTopic& topic) {
  std::string out = "<h2>" + Escape(topic.title) + "</h2>\n";
  bool in_list = false;
  for (const HelpBlock& block : topic.blocks) {
    const bool bullet = block.kind == HelpBlock::Kind::Bullet;
    if (bullet && !in_list) out += "<ul>\n";
    if (!bullet && in_list) out += "</ul>\n";
    in_list = bullet;
    const std::string body = RenderSpans(file, block.spans);
    switch (block.kind) {
      case HelpBlock::Kind::Paragraph: out += "<p>" + body + "</p>\n"; break;
      case HelpBlock::Kind::Heading: out += "<h3>" + body + "</h3>\n"; break;
      case HelpBlock::Kind::Bullet: out += "<li>" + body + "</li>\n"; break;
    }
  }
  if (in_list) out += "</ul>\n";
  return out;
}

std::string RenderMissingTopicHtml(const HelpFile& file, uint32_t context) {
  std::string out = "<h2>トピックが見つかりません</h2>\n<p>コンテキスト番号 " +
                    std::to_string(context) + " のトピックは、このヘルプファイルにありません。</p>\n";
  if (file.Find(kContentsKey))
    out += "<p><a href=\"topic:" + std::string(kContentsKey) + "\">目次</a>から探してください。</p>\n";
  return out;
}

namespace {
std::string FoldLatin(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// What a search looks through: title, keywords and the text as shown.
std::string SearchableText(const HelpFile& file, const HelpTopic& topic) {
  std::string all = topic.title;
  for (const std::string& k : topic.keywords) all += "\n" + k;
  for (const HelpBlock& block : topic.blocks) {
    all += '\n';
    for (const HelpSpan& span : block.spans) {
      const HelpTopic* target = span.link.empty() ? nullptr : file.Find(span.link);
      all += !span.text.empty() ? span.text : target ? target->title : span.link;
    }
  }
  return FoldLatin(all);
}
}  // namespace

std::vector<HelpIndexEntry> KeywordIndex(const HelpFile& file) {
  std::vector<HelpIndexEntry> index;
  for (const HelpTopic& topic : file.topics) {
    if (!topic.title.empty()) index.push_back({topic.title, topic.key});
    for (const std::string& k : topic.keywords) index.push_back({k, topic.key});
  }
  std::stable_sort(index.begin(), index.end(),
                   [](const HelpIndexEntry& a, const HelpIndexEntry& b) { return a.text < b.text; });
  index.erase(std::unique(index.begin(), index.end()), index.end());
  return index;
}

std::vector<const HelpTopic*> SearchTopics(const HelpFile& file, std::string_view query) {
  std::vector<std::string> words;
  const std::string folded = FoldLatin(query);
  std::string_view rest = folded;
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // A full-width blank separates words too.
    std::size_t end = rest.find_first_of(" \t\r\n");
    const std::size_t wide = rest.find("\xE3\x80\x80");
    if (wide < end) end = wide;
    if (end > 0) words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + (end == wide ? 3 : 0));
  }
  std::vector<const HelpTopic*> found;
  if (words.empty()) return found;
  for (const HelpTopic& topic : file.topics) {
    const std::string text = SearchableText(file, topic);
    if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return text.find(w) != std::string::npos; }))
      found.push_back(&topic);
  }
  return found;
}
