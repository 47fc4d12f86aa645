#include "platform/open_save_dialog.h"

#include <sys/stat.h>

#include <cstring>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "platform/accessible_names.h"
#include "platform/modal.h"
#include "platform/qt_text.h"

namespace {
char* Duplicate(const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  char* copy = new char[n + 1];
  if (n) std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

void Replace(char*& field, const char* text) {
  char* copy = Duplicate(text);
  delete[] field;
  field = copy;
}

// "*.*" means every file, as users of this filter expect; on this system a
// pattern with a dot would leave out names without one.
QString QtPattern(const std::string& pattern) {
  QStringList parts = FromSjis(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& p : parts) {
    p = p.trimmed();
    if (p == QLatin1String("*.*")) p = QStringLiteral("*");
  }
  return parts.join(QLatin1Char(' '));
}

// The extension a file type's pattern gives a name ("*.tsv" gives tsv),
// or none for a type of every file.
QString PatternExtension(const std::string& pattern) {
  for (const QString& p : FromSjis(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString trimmed = p.trimmed();
    if (trimmed.startsWith(QLatin1String("*.")) && !trimmed.mid(2).contains(QLatin1Char('*'))) return trimmed.mid(2);
  }
  return {};
}

// Qt asks before replacing a file only when it can follow the name to one;
// a dangling link, or one the kernel will not follow, is a name that exists
// all the same, and saving to it changes what it points at.
//
// With a default extension a name typed without one gets the chosen type's
// (the default's for a type of every file) before the question, so the
// name asked about is the name written.
class TFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // One extension per name filter; empty: names are taken as typed.
  void SetSuffixes(QStringList suffixes) { suffixes_ = std::move(suffixes); }

  void accept() override {
    setDefaultSuffix(ChosenSuffix());
    const QStringList files = selectedFiles();
    struct stat st;
    if (acceptMode() != AcceptSave || testOption(DontConfirmOverwrite) || files.isEmpty() ||
        QFileInfo(files.first()).exists() || ::lstat(QFile::encodeName(files.first()).constData(), &st) != 0) {
      QFileDialog::accept();
      return;
    }
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
    if (QMessageBox::warning(this, windowTitle(), question.arg(QFileInfo(files.first()).fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    setOption(DontConfirmOverwrite, true);
    QFileDialog::accept();
    setOption(DontConfirmOverwrite, false);
  }

 private:
  QString ChosenSuffix() const {
    if (suffixes_.isEmpty()) return {};
    // With the patterns hidden the dialog may answer with the label alone.
    const QString selected = selectedNameFilter();
    const QStringList filters = nameFilters();
    for (qsizetype i = 0; i < filters.size() && i < suffixes_.size(); ++i)
      if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) return suffixes_[i];
    return suffixes_.first();
  }

  QStringList suffixes_;
};

// One dialog serves every request of an owner: building a QFileDialog costs
// several times the command around it, and each new one leaves icons in
// Qt's caches for good.
TFileDialog& SharedDialog(QWidget* owner) {
  static QPointer<TFileDialog> dialog;
  if (!dialog || dialog->parentWidget() != owner) {
    delete dialog.data();
    dialog = new TFileDialog(owner);
    dialog->setObjectName(QStringLiteral("vk_file_dialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::HideNameFilterDetails, true);
    // Qt names the captions and their boxes with the mnemonic and the colon.
    for (QLabel* caption : dialog->findChildren<QLabel*>()) {
      caption->setAccessibleName(AccessibleText(caption->text()));
      if (caption->buddy()) caption->buddy()->setAccessibleName(CaptionName(caption->text()));
    }
  }
  return *dialog;
}
// The name a request proposes, and nothing of the last one: selectFile
// with an empty name leaves the name box and the view's selection as the
// previous opening left them.
void ProposeName(QFileDialog& dialog, const QString& name) {
  // Emptying the box selects what it held no longer; the selection goes after.
  if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) box->clear();
  for (const char* view : {"listView", "treeView"})
    if (auto* items = dialog.findChild<QAbstractItemView*>(QLatin1String(view))) items->clearSelection();
  if (!name.isEmpty()) dialog.selectFile(name);
}

// The request's further question in a row of its own under the file type,
// or none: the row stays with the reused dialog, hidden when not asked.
QComboBox* ChoiceBox(QFileDialog& dialog, const TOpenSaveDialog::TData& data) {
  auto* box = dialog.findChild<QComboBox*>(QStringLiteral("vk_file_choice"));
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!box && grid) {
    auto* caption = new QLabel(&dialog);
    caption->setObjectName(QStringLiteral("vk_file_choice_caption"));
    box = new QComboBox(&dialog);
    box->setObjectName(QStringLiteral("vk_file_choice"));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    caption->setBuddy(box);
    const int row = grid->rowCount();
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1);
  }
  auto* caption = dialog.findChild<QLabel*>(QStringLiteral("vk_file_choice_caption"));
  if (!box || !caption) return nullptr;
  const bool asked = !data.ChoiceCaption.empty();
  box->setVisible(asked);
  caption->setVisible(asked);
  if (!asked) return nullptr;
  caption->setText(FromSjis(data.ChoiceCaption));
  caption->setAccessibleName(AccessibleText(caption->text()));
  box->setAccessibleName(CaptionName(caption->text()));
  box->clear();
  for (const std::string& c : data.Choices) box->addItem(FromSjis(c));
  box->setCurrentText(FromSjis(data.Choice));
  return box;
}
}  // namespace

TOpenSaveDialog::TData::TData(uint32_t flags, const char* filter, char*, const char* initial_dir, const char* def_ext,
                              int max_path, int filter_index)
    : Flags(flags),
      FileName(nullptr),
      MaxPath(max_path > 0 ? max_path : kDefaultMaxPath),
      Filter(Duplicate(filter)),
      FilterIndex(filter_index),
      InitialDir(Duplicate(initial_dir)),
      DefExt(Duplicate(def_ext)) {
  FileName = new char[static_cast<std::size_t>(MaxPath)];
  FileName[0] = '\0';
}

TOpenSaveDialog::TData::~TData() {
  delete[] FileName;
  delete[] Filter;
  delete[] InitialDir;
  delete[] DefExt;
}

void TOpenSaveDialog::TData::SetFilter(const char* filter) { Replace(Filter, filter); }
void TOpenSaveDialog::TData::SetInitialDir(const char* dir) { Replace(InitialDir, dir); }
void TOpenSaveDialog::TData::SetDefExt(const char* extension) { Replace(DefExt, extension); }

void TOpenSaveDialog::TData::SetFileName(const char* name) {
  const std::size_t n = name ? std::strlen(name) : 0;
  if (n + 1 > static_cast<std::size_t>(MaxPath)) {
    char* bigger = new char[n + 1];
    delete[] FileName;
    FileName = bigger;
    MaxPath = static_cast<int>(n + 1);
  }
  if (n) std::memcpy(FileName, name, n);
  FileName[n] = '\0';
}

std::vector<std::pair<std::string, std::string>> TOpenSaveDialog::TData::FilterEntries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  std::vector<std::string> fields;
  const std::string all = Filter ? Filter : "";
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t bar = all.find('|', start);
    const std::size_t end = bar == std::string::npos ? all.size() : bar;
    if (end == start) break;  // "||" ends the filter
    fields.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) entries.emplace_back(fields[i], fields[i + 1]);
  return entries;
}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const char* title, bool save)
    : Data(data), parent_(parent), title_(title ? title : ""), save_(save) {}

int TOpenSaveDialog::Execute() {
  QWidget* owner = parent_ && parent_->GetHandle() ? parent_->GetHandle()->window() : nullptr;
  TFileDialog& dialog = SharedDialog(owner);
  if (!title_.empty())
    dialog.setWindowTitle(FromSjis(title_));
  else
    dialog.setWindowTitle(save_ ? QStringLiteral("名前を付けて保存") : QStringLiteral("ファイルを開く"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, save_ && !(Data.Flags & OFN_OVERWRITEPROMPT));
  if (save_) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((Data.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  const QString dir = Data.InitialDir && *Data.InitialDir ? QFile::decodeName(Data.InitialDir) : QDir::currentPath();
  // Setting what a reused dialog already has would list the folder again.
  if (QDir(dir) != dialog.directory()) dialog.setDirectory(dir);
  // Each entry's label as it stands, with the pattern the dialog filters by
  // behind it (hidden from view).
  QStringList filters;
  for (const auto& [label, pattern] : Data.FilterEntries())
    filters << FromSjis(label) + QStringLiteral(" (") + QtPattern(pattern) + QLatin1Char(')');
  const QStringList shown = filters.isEmpty() ? QStringList{QStringLiteral("*")} : filters;
  if (dialog.nameFilters() != shown) dialog.setNameFilters(shown);
  if (!filters.isEmpty()) {
    const int index = Data.FilterIndex > 0 && Data.FilterIndex <= filters.size() ? Data.FilterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  // What a request leaves unset must not come from the one before: the
  // dialog is reused. Set while it is hidden, so the name box takes it.
  const QString default_extension = Data.DefExt ? QFile::decodeName(Data.DefExt) : QString();
  QStringList suffixes;
  if (save_ && !default_extension.isEmpty()) {
    for (const auto& entry : Data.FilterEntries()) {
      const QString extension = PatternExtension(entry.second);
      suffixes << (extension.isEmpty() ? default_extension : extension);
    }
    if (suffixes.isEmpty()) suffixes << default_extension;
  }
  dialog.SetSuffixes(suffixes);
  dialog.setDefaultSuffix(default_extension);
  ProposeName(dialog, Data.FileName ? QFile::decodeName(Data.FileName) : QString());

  QComboBox* choice = ChoiceBox(dialog, Data);

  const int answer = RunModal(dialog);
  // The name box's completion list is a window of its own: it goes with the
  // dialog, or it stays on screen and takes the next key.
  for (QCompleter* completer : dialog.findChildren<QCompleter*>())
    if (completer->popup()) completer->popup()->hide();
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  const QByteArray path = QFile::encodeName(dialog.selectedFiles().first());
  Data.SetFileName(path.constData());
  if (choice) Data.Choice = ToSjis(choice->currentText());
  // With the patterns hidden the dialog may answer with the label alone.
  const QString selected = dialog.selectedNameFilter();
  for (int i = 0; i < filters.size(); ++i)
    if (filters[i] == selected || filters[i].startsWith(selected + QStringLiteral(" ("))) {
      Data.FilterIndex = i + 1;
      break;
    }
  return IDOK;
}

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data, const char*, const char* title, TModule*)
    : TOpenSaveDialog(parent, data, title, false) {}

TFileSaveDialog::TFileSaveDialog(TWindow* parent, TData& data, const char*, const char* title, TModule*)
    : TOpenSaveDialog(parent, data, title, true) {}
