// Every include of the project's own code and of Qt, checked against the
// layers of docs/architecture.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

struct TLayer {
  std::string_view Folder;
  std::set<std::string_view> MayInclude;  // the folder itself is implied
  bool Qt;
};

const TLayer kLayers[] = {
    {"base", {}, false},
    {"data", {"base"}, false},
    {"selection", {"base", "data"}, false},
    {"text", {"base", "data", "selection"}, false},
    {"spreadsheet", {"base", "data", "selection", "text"}, false},
    {"cli", {"base", "data", "selection", "text", "spreadsheet"}, false},
    {"platform", {"base"}, true},
    {"resources", {"base", "platform"}, false},
    {"dialogs", {"base", "data", "selection", "text", "platform", "resources"}, false},
    {"shell", {"base", "data", "selection", "text", "spreadsheet", "platform", "resources", "dialogs"}, false},
    {"help", {"base", "platform"}, true},
    {"packaging", {"base", "platform", "resources"}, true},
};

// The one include that goes up: a load starts the selection ring afresh.
struct TException {
  std::string_view File;
  std::string_view Header;
};
const TException kExceptions[] = {{"data/reader.cpp", "selection/selection_ring.h"}};

// Folders whose code may include anything, and folders that are not code.
bool Unchecked(const std::string& folder) {
  return folder == "tests" || folder == "bench" || folder.starts_with("build") || folder.starts_with(".");
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc";
}

const TLayer* LayerOf(std::string_view folder) {
  for (const TLayer& layer : kLayers)
    if (layer.Folder == folder) return &layer;
  return nullptr;
}

// The target of an #include line, with its delimiters ("x/y.h" or <QFoo>),
// or empty for any other line.
std::string IncludeTarget(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
  const std::size_t end = line.find(line[i] == '"' ? '"' : '>', i + 1);
  return end == std::string::npos ? std::string() : line.substr(i, end - i + 1);
}

// "file: include" for every include that crosses a layer the wrong way, and
// "folder/: ..." for a folder of code that has no place among the layers.
std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string folder = top.path().filename().string();
    if (!top.is_directory() || Unchecked(folder)) continue;
    const TLayer* layer = LayerOf(folder);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (!layer) {
        found.push_back(folder + "/: a folder of code outside the layers (" + file + ")");
        break;
      }
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const std::string target = IncludeTarget(line);
        if (target.empty()) continue;
        const std::string name = target.substr(1, target.size() - 2);
        bool wrong = false;
        if (target[0] == '<') {
          wrong = !layer->Qt && (name.starts_with("Q") || name.starts_with("qt"));
        } else if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
          const std::string_view to = std::string_view(name).substr(0, slash);
          const bool allowed = to == layer->Folder || layer->MayInclude.contains(to) ||
                               std::any_of(std::begin(kExceptions), std::end(kExceptions),
                                           [&](const TException& e) { return e.File == file && e.Header == name; });
          wrong = !allowed && (LayerOf(to) || to == "tests" || to == "bench");
        }
        if (wrong) found.push_back(file + ": " + target);
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Layers, NoIncludeOfTheProjectCrossesALayerTheWrongWay) {
  const std::vector<std::string> found = Violations(VK_SOURCE_DIR);
  std::string all;
  for (const std::string& v : found) all += "\n  " + v;
  EXPECT_TRUE(found.empty()) << "includes against the layers of docs/architecture.md:" << all;
  // The walk did reach the tree.
  EXPECT_TRUE(fs::exists(fs::path(VK_SOURCE_DIR) / "data" / "reader.cpp"));
}

class PlantedTree : public ::testing::Test {
 protected:
  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }
  TempDir dir_;
  fs::path root_ = dir_.path();
};

TEST_F(PlantedTree, EachWrongIncludeIsNamedAndTheRightOnesPass) {
  Write("base/sjis.cpp", "#include \"base/sjis.h\"\n#include <cstring>\n#include <QString>\n");
  Write("data/reader.cpp", "#include \"selection/selection_ring.h\"\n  #  include \"selection/sorting.h\"\n");
  Write("data/derived.cpp", "#include \"text/list_text.h\"\n// #include \"shell/velko.h\" is not a line of code\n");
  Write("selection/keys.h", "#include \"data/catalog.h\"\n#include \"selection/selection_ring.h\"\n");
  Write("text/list_text.cpp", "#include \"selection/selection_ring.h\"\n#include <QtCore/qglobal.h>\n");
  Write("platform/window.cpp", "#include <QWidget>\n#include \"base/sjis.h\"\n#include \"data/catalog.h\"\n");
  Write("shell/velko.cpp", "#include \"dialogs/about.h\"\n#include \"tests/support/fixtures.h\"\n");
  Write("dialogs/about.cpp", "#include \"shell/velko.h\"\n");
  Write("help/help_viewer.cpp", "#include <QTextBrowser>\n#include \"platform/help.h\"\n");
  Write("tests/shell/x.cpp", "#include <QTest>\n#include \"shell/velko.h\"\n");
  Write("build-release/moc.cpp", "#include <QObject>\n");
  Write("compare/window.cpp", "#include \"shell/velko.h\"\n");
  Write("docs/architecture.md", "#include <QString>\n");

  const std::vector<std::string> expected = {
      "base/sjis.cpp: <QString>",
      "compare/: a folder of code outside the layers (compare/window.cpp)",
      "data/derived.cpp: \"text/list_text.h\"",
      "data/reader.cpp: \"selection/sorting.h\"",
      "dialogs/about.cpp: \"shell/velko.h\"",
      "platform/window.cpp: \"data/catalog.h\"",
      "shell/velko.cpp: \"tests/support/fixtures.h\"",
      "text/list_text.cpp: <QtCore/qglobal.h>",
  };
  EXPECT_EQ(Violations(root_), expected);
}

}  // namespace
