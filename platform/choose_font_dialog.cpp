/*
 * Shows a modal dialog of three lists and turns the chosen rows into a LOGFONT. Execute fills the
 * lists, connects each to the preview, then selects the rows that match the caller's font. The
 * lambda `chosen` reads the lists both for the preview and for the result, so the font shown is
 * the font returned. The dialog is a local of Execute that owns its widgets, and dialog_ points to
 * it just while it runs.
 */
#include "platform/choose_font_dialog.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/sjis.h"
#include "platform/accessible_names.h"
#include "platform/modal.h"
#include "platform/window.h"

namespace {

constexpr int kSizes[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 32, 36, 40, 48, 64};

struct TStyle {
  const char* Label;
  int Weight;
  bool Italic;
};
// The order matters: Execute computes a row as 2 for bold plus 1 for italic, and `chosen` uses the
// row as an index here.
const TStyle kStyles[] = {
    {"標準", FW_NORMAL, false},
    {"斜体", FW_NORMAL, true},
    {"太字", FW_BOLD, false},
    {"太字 斜体", FW_BOLD, true},
};

// A face the settings file can hold: its name must be Shift-JIS.
bool Storable(const QString& family) { return EncodeSjis(family.toStdString()).Ok; }

QStringList OfferedFamilies(uint32_t flags) {
  QStringList offered;
  const QStringList candidates = (flags & CF_FIXEDPITCHONLY) ? JapaneseFixedPitchFamilies() : QFontDatabase::families();
  for (const QString& family : candidates)
    if (!QFontDatabase::isPrivateFamily(family) && Storable(family)) offered << family;
  return offered;
}

void SelectRow(QListWidget* list, int row) {
  // A row out of range falls back to the first. An empty list still has no current item after
  // this, hence the test below.
  if (row < 0 || row >= list->count()) row = 0;
  list->setCurrentRow(row);
  if (QListWidgetItem* item = list->currentItem()) list->scrollToItem(item);
}

// Needs the list in ascending order. With the sizes above, 17 stops at 18 and is inserted before
// it as row 9, while 72 passes every entry and is appended as row 20. The new row has its number
// in UserRole too, where `chosen` reads it.
int RowOfSize(QListWidget* list, int pixels) {
  for (int row = 0; row < list->count(); ++row) {
    const int size = list->item(row)->data(Qt::UserRole).toInt();
    if (size == pixels) return row;
    if (size > pixels) {
      // Keep a size the list does not offer, in its place.
      auto* item = new QListWidgetItem(QString::number(pixels));
      item->setData(Qt::UserRole, pixels);
      list->insertItem(row, item);
      return row;
    }
  }
  auto* item = new QListWidgetItem(QString::number(pixels));
  item->setData(Qt::UserRole, pixels);
  list->addItem(item);
  return list->count() - 1;
}

}  // namespace

TChooseFontDialog::TChooseFontDialog(TWindow* parent, TData& data) : parent_(parent), data_(data) {}

TChooseFontDialog::~TChooseFontDialog() = default;

int TChooseFontDialog::Execute() {
  data_.Error = 0;
  const QStringList families = OfferedFamilies(data_.Flags);
  // Stopping here also guarantees that families.first() in `chosen` has an element.
  if (families.isEmpty()) {
    data_.Error = 1;
    return IDCANCEL;
  }

  QDialog dialog(parent_ ? parent_->GetHandle() : nullptr);
  dialog.setObjectName(QStringLiteral("chooseFont"));
  dialog.setWindowTitle(QStringLiteral("フォントの指定"));
  dialog.setModal(true);

  auto* faces = new QListWidget;
  faces->setObjectName(QStringLiteral("faceList"));
  faces->addItems(families);
  auto* styles = new QListWidget;
  styles->setObjectName(QStringLiteral("styleList"));
  for (const TStyle& style : kStyles) styles->addItem(QString::fromUtf8(style.Label));
  auto* sizes = new QListWidget;
  sizes->setObjectName(QStringLiteral("sizeList"));
  for (int size : kSizes) {
    auto* item = new QListWidgetItem(QString::number(size));
    item->setData(Qt::UserRole, size);
    sizes->addItem(item);
  }

  auto* face_label = new QLabel(QStringLiteral("フォント名(&F):"));
  auto* style_label = new QLabel(QStringLiteral("スタイル(&Y):"));
  auto* size_label = new QLabel(QStringLiteral("サイズ(&S):"));
  for (auto [label, list] : {std::pair{face_label, faces}, {style_label, styles}, {size_label, sizes}}) {
    // The buddy makes the label's mnemonic, such as Alt+F, move the focus to its list.
    label->setBuddy(list);
    label->setAccessibleName(AccessibleText(label->text()));
    list->setAccessibleName(CaptionName(label->text()));
  }

  auto* preview = new QLabel(QStringLiteral("Aaあぁアァ亜宇 ｱｲｳｴｵ 0123\nＫＲ武装カタログ"));
  preview->setObjectName(QStringLiteral("preview"));
  preview->setAlignment(Qt::AlignCenter);
  preview->setMinimumHeight(90);
  auto* sample = new QGroupBox(QStringLiteral("サンプル"));
  (new QVBoxLayout(sample))->addWidget(preview);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* grid = new QGridLayout(&dialog);
  grid->addWidget(face_label, 0, 0);
  grid->addWidget(style_label, 0, 1);
  grid->addWidget(size_label, 0, 2);
  grid->addWidget(faces, 1, 0);
  grid->addWidget(styles, 1, 1);
  grid->addWidget(sizes, 1, 2);
  grid->addWidget(sample, 2, 0, 1, 3);
  grid->addWidget(buttons, 3, 0, 1, 3);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);

  auto chosen = [&]() {
    QFont font(faces->currentItem() ? faces->currentItem()->text() : families.first());
    // currentRow is -1 while nothing is chosen; max turns that into the first style.
    const int style = std::max(0, styles->currentRow());
    // The cast needs the FW_ constants and QFont::Weight to share one scale.
    font.setWeight(static_cast<QFont::Weight>(kStyles[style].Weight));
    font.setItalic(kStyles[style].Italic);
    const QListWidgetItem* size = sizes->currentItem();
    font.setPixelSize(size ? size->data(Qt::UserRole).toInt() : kDefaultFontPixels);
    return font;
  };
  auto update = [&] { preview->setFont(chosen()); };
  // Connected before the rows are selected below, so those selections already run update. The
  // lambdas refer to locals of Execute, and the dialog as context ends the connections with it.
  QObject::connect(faces, &QListWidget::currentRowChanged, &dialog, update);
  QObject::connect(styles, &QListWidget::currentRowChanged, &dialog, update);
  QObject::connect(sizes, &QListWidget::currentRowChanged, &dialog, update);

  // Start at the caller's font, or at our own default.
  QString face = DefaultJapaneseFixedFamily();
  int pixels = kDefaultFontPixels;
  int style = 0;
  if (data_.Flags & CF_INITTOLOGFONTSTRUCT) {
    const QFont current = QFontFromLogFont(data_.LogFont);
    face = current.family();
    // pixelSize is -1 for a font whose size was given in points.
    pixels = current.pixelSize() > 0 ? current.pixelSize() : kDefaultFontPixels;
    // A weight of FW_SEMIBOLD or more with italic gives 2 + 1 = 3, the last row of kStyles; a
    // lighter upright one gives 0.
    style = (data_.LogFont.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (data_.LogFont.lfItalic ? 1 : 0);
  }
  // A face that is not offered leaves the first row chosen.
  int face_row = 0;
  for (int row = 0; row < faces->count(); ++row)
    if (faces->item(row)->text().compare(face, Qt::CaseInsensitive) == 0) face_row = row;
  SelectRow(faces, face_row);
  SelectRow(styles, style);
  SelectRow(sizes, RowOfSize(sizes, pixels));
  update();

  dialog.resize(560, 380);
  if (QWidget* owner = dialog.parentWidget()) {
    const QRect area = owner->window()->geometry();
    // Must follow resize, as rect() supplies half the size: for 560 by 380 its center is (279,
    // 189), so an owner centered on (800, 500) puts the dialog at (521, 311).
    dialog.move(area.center() - dialog.rect().center());
  }

  dialog_ = &dialog;
  const int result = RunModal(dialog);
  dialog_ = nullptr;
  if (result != QDialog::Accepted) return IDCANCEL;
  // The lists outlive the modal run, since the dialog is still in scope, so the final choice can
  // be read after it closed.
  data_.LogFont = LogFontFromQFont(chosen());
  return IDOK;
}
