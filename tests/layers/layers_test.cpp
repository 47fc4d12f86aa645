// Every include of the project's own code and of Qt, checked against the
// layers of docs/architecture.md.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

// One top-level folder with what its sources may include. Violations finds the row by folder name
// and then judges each include line against it.
struct TLayer {
  std::string_view Folder;
  std::set<std::string_view> MayInclude;  // the folder itself is implied
  // Whether headers of Qt may be included in angle brackets. Reaching a folder that may use Qt
  // gives no such right by itself.
  bool Qt;
};

// Rights are not passed on from row to row, so each row must list all it may reach. The shell row
// names platform but has false for Qt: "platform/window.h" passes there and <QWidget> does not.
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
  // Both fields are compared whole, the file as a path from the root with forward slashes and the
  // header without its quotes. So data/reader.cpp may reach selection/selection_ring.h but not
  // selection/sorting.h.
  std::string_view File;
  std::string_view Header;
};
const TException kExceptions[] = {{"data/reader.cpp", "selection/selection_ring.h"}};

// Folders whose code may include anything, and folders that are not code.
bool Unchecked(const std::string& folder) {
  // The two prefixes cover names such as build-release and .git. A folder matched here is skipped
  // before it is looked up, so it needs no row in kLayers.
  return folder == "tests" || folder == "bench" || folder.starts_with("build") || folder.starts_with(".");
}

bool IsSource(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".cc";
}

// Null means the folder has no row. Violations uses that twice: to report a folder of code nobody
// placed, and to tell the project's own targets from foreign ones.
const TLayer* LayerOf(std::string_view folder) {
  for (const TLayer& layer : kLayers)
    if (layer.Folder == folder) return &layer;
  return nullptr;
}

// The target of an #include line, with its delimiters ("x/y.h" or <QFoo>),
// or empty for any other line.
std::string IncludeTarget(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  // A commented-out include starts with a slash and so ends here.
  if (i == std::string::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  // compare stops at the end of a short line, so a lone "#if" is no danger to the index.
  // "#include_next" passes this test but fails the next one, as '_' is no delimiter.
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return {};
  // The closing mark must match the opening one. For #include "a.h" the quotes stand at 9 and 13,
  // and 13 - 9 + 1 = 5 characters keep both of them.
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
      // Forward slashes on every platform, or the comparison with kExceptions and the expected
      // texts would fail on Windows.
      const std::string file = fs::relative(entry.path(), root).generic_string();
      // Told once for the folder, with the first source the walk meets, and the break then leaves
      // the folder. A folder holding no source, such as docs, never gets here.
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
          // An angle include is judged only as Qt or not, by its prefix: <QString> and
          // <QtCore/qglobal.h> count, <cstring> does not.
          wrong = !layer->Qt && (name.starts_with("Q") || name.starts_with("qt"));
        } else if (const std::size_t slash = name.find('/'); slash != std::string::npos) {
          // A view into name, which must outlive it. A quoted include without a slash names no
          // folder and is not judged.
          const std::string_view to = std::string_view(name).substr(0, slash);
          const bool allowed = to == layer->Folder || layer->MayInclude.contains(to) ||
                               std::any_of(std::begin(kExceptions), std::end(kExceptions),
                                           [&](const TException& e) { return e.File == file && e.Header == name; });
          // Only targets in a known layer, tests or bench can be wrong. A quoted header from any
          // other folder passes, since it is not placed among the layers.
          wrong = !allowed && (LayerOf(to) || to == "tests" || to == "bench");
        }
        if (wrong) found.push_back(file + ": " + target);
      }
    }
  }
  // Directory iterators give no fixed order, and the planted test compares the whole list.
  std::sort(found.begin(), found.end());
  return found;
}

// A module is a header and its source, named alike ("shell/vk_client"). The
// modules each module of code includes, its own name left out.
std::map<std::string, std::set<std::string>> ModuleIncludes(const fs::path& root) {
  std::map<std::string, std::set<std::string>> includes;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    if (!top.is_directory() || Unchecked(top.path().filename().string())) continue;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const fs::path file = fs::relative(entry.path(), root);
      // Dropping the extension joins shell/client.h and shell/client.cpp into shell/client, so
      // their includes gather in one set.
      const std::string module = (file.parent_path() / file.stem()).generic_string();
      // The entry is made even for a file that includes nothing. Circles relies on this: the keys
      // are its list of known modules, and includes.at must find each one it visits.
      std::set<std::string>& to = includes[module];
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        const std::string target = IncludeTarget(line);
        // Three characters are the least that leave a name between the quotes; this also drops the
        // empty result for ordinary lines.
        if (target.size() < 3 || target[0] != '"') continue;
        const fs::path header = target.substr(1, target.size() - 2);
        const std::string included = (header.parent_path() / header.stem()).generic_string();
        if (included != module) to.insert(included);
      }
    }
  }
  return includes;
}

// Each circle of includes between modules, as its modules in name order
// joined by " ", leaving out those that lie wholly inside platform/: the
// window library's classes know one another, as the library they stand in
// for does.
std::vector<std::string> Circles(const fs::path& root) {
  const auto includes = ModuleIncludes(root);
  // index is the order of first visit, low the smallest index found reachable through modules
  // still on the stack.
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  // The same modules as in stack, kept for quick lookup. The two must change together.
  std::set<std::string> on_stack;
  std::vector<std::string> circles;
  int next = 0;
  // Tarjan's strongly connected components.
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    on_stack.insert(v);
    for (const std::string& w : includes.at(v)) {
      // A header that is no module of the walked tree has no entry, and visiting it would make
      // includes.at throw.
      if (!includes.contains(w)) continue;
      if (!index.contains(w)) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (on_stack.contains(w)) {
        // A visited module that has left the stack belongs to a finished component and must not
        // lower this one.
        low[v] = std::min(low[v], index[w]);
      }
    }
    // Some module below v on the stack is in the same component, so v stays there until that one
    // pops it.
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      on_stack.erase(w);
      component.push_back(w);
    } while (w != v);
    // A module alone is no circle, and ModuleIncludes has already dropped includes of itself.
    if (component.size() < 2) return;
    // One member outside platform/ is enough for the circle to be told.
    const bool platform = std::all_of(component.begin(), component.end(),
                                      [](const std::string& m) { return m.starts_with("platform/"); });
    if (platform) return;
    // Which member comes off the stack first depends on where the search entered; sorting makes
    // the text the same either way.
    std::sort(component.begin(), component.end());
    std::string circle;
    for (const std::string& m : component) circle += (circle.empty() ? "" : " ") + m;
    circles.push_back(circle);
  };
  for (const auto& [module, to] : includes)
    if (!index.contains(module)) visit(module);
  std::sort(circles.begin(), circles.end());
  return circles;
}

TEST(Layers, ModulesIncludeOneAnotherOneWayOutsidePlatform) {
  const std::vector<std::string> found = Circles(VK_SOURCE_DIR);
  std::string all;
  for (const std::string& c : found) all += "\n  " + c;
  EXPECT_TRUE(found.empty()) << "modules that include one another round a circle:" << all;
  // Finding no circle would also be the result of a walk that read no sources, so a module known
  // to exist must be among those found.
  EXPECT_TRUE(ModuleIncludes(VK_SOURCE_DIR).contains("shell/vk_client"));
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
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // walk reads it.
    std::ofstream(root_ / file) << text;
  }
  TempDir dir_;
  // Declared after dir_, because members are initialised in this order and the path comes from it.
  fs::path root_ = dir_.Path();
};

TEST_F(PlantedTree, EachWrongIncludeIsNamedAndTheRightOnesPass) {
  Write("base/sjis.cpp", "#include \"base/sjis.h\"\n#include <cstring>\n#include <QString>\n");
  Write("data/reader.cpp", "#include \"selection/selection_ring.h\"\n  #  include \"selection/sorting.h\"\n");
  // data may include only base, so text/list_text.h is wrong.
  Write("data/derived.cpp", "#include \"text/list_text.h\"\n// #include \"shell/velko.h\" is not a line of code\n");
  Write("selection/keys.h", "#include \"data/catalog.h\"\n#include \"selection/selection_ring.h\"\n");
  Write("text/list_text.cpp", "#include \"selection/selection_ring.h\"\n#include <QtCore/qglobal.h>\n");
  Write("platform/window.cpp", "#include <QWidget>\n#include \"base/sjis.h\"\n#include \"data/catalog.h\"\n");
  // shell may use dialogs, but code of the program may not include tests, although tests has no
  // row.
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

TEST_F(PlantedTree, ACircleOfModulesIsNamedThroughSourcesToo) {
  // client.cpp -> windows.h, windows.cpp -> client.h: a circle of two modules
  // though no header includes another.
  Write("shell/client.h", "#pragma once\n");
  // With windows.cpp below this gives client -> windows -> client, and each edge comes from a
  // source file.
  Write("shell/client.cpp", "#include \"shell/client.h\"\n#include \"shell/windows.h\"\n");
  Write("shell/windows.h", "#pragma once\n#include \"platform/window.h\"\n");
  Write("shell/windows.cpp", "#include \"shell/windows.h\"\n#include \"shell/client.h\"\n");
  // Three round, across folders.
  Write("selection/a.h", "#include \"selection/b.h\"\n");
  // The edges are a -> b, b -> c and c -> a. That selection may not include text at all is no
  // concern of Circles.
  Write("selection/b.cpp", "#include \"text/c.h\"\n");
  Write("text/c.cpp", "#include \"selection/a.h\"\n");
  // One way only, and a circle inside the window library: no circle told.
  Write("shell/one.cpp", "#include \"shell/client.h\"\n");
  Write("platform/window.h", "#include \"platform/frame.h\"\n");
  Write("platform/frame.cpp", "#include \"platform/window.h\"\n");
  const std::vector<std::string> expected = {"selection/a selection/b text/c", "shell/client shell/windows"};
  EXPECT_EQ(Circles(root_), expected);
}

}  // namespace
