/*
 * Shows the day's tasks as a three-column table whose data lives in two custom item roles: an
 * integer tag and a mini-HTML text per cell. Cells are created only when first written, and reads
 * of a missing cell give 0 or an empty string. The private delegate reads those roles back through
 * the list to draw column 1's bullet and column 2's wrapped text. FitRowHeights sizes rows from
 * the same text and margin, and runs again on every resize and column-2 width change. Tooltip
 * events become the custom hint window, and mouse releases become the mouseUp signal.
 */
#include "mainwindow/task_list.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/colour_value.h"
#include "app/mini_html.h"
#include "mainwindow/hint_window.h"
#include "mainwindow/pictures.h"

namespace ombrel::mainwindow {
namespace {

// The tag role holds per-cell integers: paint reads column 1's tag as a colour and treats column
// 2's tag equal to 1 as the check mark.
constexpr int kTagRole = Qt::UserRole;
constexpr int kTextRole = Qt::UserRole + 1;  // the markup, kept out of Qt::DisplayRole
// Paint and FitRowHeights must use the same margin, or the measured height will not match the
// drawn text.
constexpr int kTextMargin = 2;

// Paints the cells: the bullet of column 1 and the mini-HTML of column 2.
class TaskListDelegate : public QStyledItemDelegate {
 public:
  explicit TaskListDelegate(TTaskList* list) : QStyledItemDelegate(list), m_list(list) {}

  // Column 0 falls through both branches and paints nothing.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row();
    if (index.column() == 1) {
      // A row with no column-2 text gets no bullet.
      if (m_list->CellText(2, row).isEmpty()) return;
      const int left = option.rect.left() + 1, top = option.rect.top() + 1;
      const app::ColourValue colour = static_cast<app::ColourValue>(m_list->Tag(1, row));
      // save/restore keeps the antialiasing, pen and brush from reaching the next cell painted
      // with this painter.
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, true);
      painter->setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
      painter->setBrush(app::ToQColor(colour));
      // The bullet is a 13-pixel square whose corner sits 3.5 pixels in from the cell's corner,
      // drawn half-pixel aligned so the 1-pixel grey pen is sharp.
      painter->drawRoundedRect(QRectF(left + 2.5, top + 2.5, 13, 13), 1.5, 1.5);
      if (m_list->Tag(2, row) == 1)
        painter->drawImage(QPoint(left + 3, top + 3),
                           WhiteTransparent(colour == 0 ? ImgCheckB() : ImgCheckN()));
      painter->restore();
    } else if (index.column() == 2) {
      // The text is inset on the left, top and right only; the extra height FitRowHeights adds
      // below gives the bottom its room.
      const QRect area = option.rect.adjusted(kTextMargin, kTextMargin, -kTextMargin, 0);
      app::DrawWrappedMiniHtml(*painter, area, m_list->CellText(2, row), m_list->font(),
                          m_list->palette().color(QPalette::Text));
    }
  }

 private:
  TTaskList* m_list;
};

}  // namespace

// Starts with zero rows and three columns.
TTaskList::TTaskList(QWidget* parent) : QTableWidget(0, 3, parent) {
  setObjectName(QStringLiteral("SGJour"));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  horizontalHeader()->setMinimumSectionSize(0);
  setShowGrid(false);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setWordWrap(true);
  setFrameShape(QFrame::NoFrame);
  setItemDelegate(new TaskListDelegate(this));
  // Tracking delivers MouseMove without a pressed button, which viewportEvent needs to hide the
  // hint once the pointer reaches another cell.
  viewport()->setMouseTracking(true);
  m_hintWindow = new THintWindow(this);
  // A new column-2 width changes the wrapping, so every row height is refitted.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
    if (column == 2) FitRowHeights();
  });
}

void TTaskList::InitColumns() {
  setColumnWidth(0, 0);
  setColumnWidth(1, kBulletColumnWidth);
  // Stretch ties column 2's width to the viewport, so a window resize also reaches the
  // sectionResized handler.
  horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// Creates the cell on first write; the table owns it after setItem.
QTableWidgetItem* TTaskList::ItemAt(int column, int row) {
  QTableWidgetItem* cell = item(row, column);
  if (cell == nullptr) {
    cell = new QTableWidgetItem;
    setItem(row, column, cell);
  }
  return cell;
}

int TTaskList::Tag(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  // A missing cell reads as tag 0, the same as a cell whose tag was never set.
  return cell != nullptr ? cell->data(kTagRole).toInt() : 0;
}

void TTaskList::SetTag(int column, int row, int tag) {
  ItemAt(column, row)->setData(kTagRole, tag);
}

QString TTaskList::CellText(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell != nullptr ? cell->data(kTextRole).toString() : QString();
}

void TTaskList::SetCellText(int column, int row, const QString& text) {
  ItemAt(column, row)->setData(kTextRole, text);
}

// Example: column 2 at 200 pixels lays out text in 196, the same width paint gets. Text that wraps
// to 30 pixels gives 34; empty text gives 0, and both are raised to at least kDefaultRowHeight
// (18).
void TTaskList::FitRowHeights() {
  const int width = columnWidth(2) - 2 * kTextMargin;
  for (int row = 0; row < rowCount(); ++row) {
    const QString text = CellText(2, row);
    const int height = text.isEmpty() ? 0 : app::WrappedMiniHtmlHeight(text, font(), width) + 2 * kTextMargin;
    setRowHeight(row, std::max(kDefaultRowHeight, height));
  }
}

// Public so the holding panel can forward releases that land on it; both paths end in the same
// signal.
void TTaskList::HandleMouseUp(Qt::MouseButton button, const QPoint& position) {
  emit mouseUp(button, position);
}

void TTaskList::mouseReleaseEvent(QMouseEvent* event) {
  // The base class handles the release first, then the signal is emitted with viewport
  // coordinates.
  QTableWidget::mouseReleaseEvent(event);
  HandleMouseUp(event->button(), event->position().toPoint());
}

void TTaskList::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  FitRowHeights();
}

bool TTaskList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    // Returning true consumes the tooltip event, so Qt's own tooltip is never shown over the
    // custom hint.
    case QEvent::ToolTip: {
      const auto* help = static_cast<QHelpEvent*>(event);
      ShowHintAt(help->pos(), help->globalPos());
      return true;
    }
    case QEvent::MouseMove:
      // The hint stays while the pointer moves within the hinted cell and hides on reaching any
      // other index; the event still goes on to the base class.
      if (m_hintWindow->isVisible() && indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != m_hintCell)
        m_hintWindow->hide();
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
      m_hintWindow->hide();
      break;
    default:
      break;
  }
  return QTableWidget::viewportEvent(event);
}

void TTaskList::ShowHintAt(const QPoint& position, const QPoint& globalPosition) {
  // The cell is recorded even when invalid, so later moves compare against it.
  m_hintCell = indexAt(position);
  const QString hint =
      m_hintSource && m_hintCell.isValid() ? m_hintSource(m_hintCell.column(), m_hintCell.row()) : QString();
  m_hintWindow->ShowHint(globalPosition, hint);
}

}  // namespace ombrel::mainwindow
