#include "form1.h"

#include "page_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

/// The size the window opens with where the screen has room: the layout it was drawn in.
constexpr QSize OpeningSize(543, 769);
/// A 1366×768 screen with a panel leaves about this much.
constexpr int MostMinimumHeight = 700;

} // namespace

void Form1::lay_out_controls() {
    const int line = fontMetrics().height();

    auto* lists = new QGridLayout;
    lists->addWidget(caption(QStringLiteral("Folders"), Dir), 0, 0);
    lists->addWidget(caption(QStringLiteral("Drill files"), File), 0, 1);
    lists->addWidget(Dir, 1, 0);
    lists->addWidget(File, 1, 1);
    lists->setRowStretch(1, 1);
    Dir->setMinimumHeight(4 * line);
    File->setMinimumHeight(4 * line);

    auto* drill_file = new QHBoxLayout;
    drill_file->addWidget(caption(QStringLiteral("Drill file"), InputFile));
    drill_file->addWidget(InputFile, 1);

    auto* snippets = new QHBoxLayout;
    snippets->addWidget(caption(QStringLiteral("Snippets in"), SnippetFolder));
    snippets->addWidget(SnippetFolder, 1);
    snippets->addWidget(ChooseSnippets);

    auto* frame = new QGridLayout;
    const std::array<QPlainTextEdit*, 3> frame_panes = {Header, Drill, Footer};
    for (int i = 0; i < 3; ++i) {
        QPlainTextEdit* pane = frame_panes[static_cast<std::size_t>(i)];
        frame->addWidget(caption(pane->accessibleName(), pane), 0, i);
        frame->addWidget(pane, 1, i);
        frame->setColumnStretch(i, 1);
        // Five lines, as drawn; on a small screen three.
        pane->setMinimumHeight(3 * line + 8);
        pane->setMaximumHeight(5 * line + 8);
    }

    auto* choices = new QGridLayout;
    const std::array<QWidget*, 4> chosen = {Unit, Multiplier, Invert, Factors};
    for (int i = 0; i < 4; ++i) {
        QWidget* control = chosen[static_cast<std::size_t>(i)];
        choices->addWidget(caption(control->accessibleName(), control), 0, i);
        choices->addWidget(control, 1, i);
    }
    Label1[4]->setBuddy(Drills);
    choices->addWidget(Label1[4], 0, 4);
    choices->addWidget(Drills, 1, 4);
    choices->setColumnStretch(5, 1);

    auto* figures = new QGridLayout;
    figures->addWidget(Run, 1, 0);
    figures->addWidget(Exit, 2, 0);
    figures->setColumnMinimumWidth(1, line / 2);
    figures->addWidget(Label1[0], 0, 3);
    figures->addWidget(Label1[1], 0, 4);
    figures->addWidget(Label1[2], 1, 2);
    figures->addWidget(Xmin, 1, 3);
    figures->addWidget(Ymin, 1, 4);
    figures->addWidget(Label1[3], 2, 2);
    figures->addWidget(Xmax, 2, 3);
    figures->addWidget(Ymax, 2, 4);
    figures->setColumnStretch(5, 1);
    figures->setVerticalSpacing(2);

    auto* read = new QVBoxLayout;
    read->addWidget(caption(Received->accessibleName(), Received));
    read->addWidget(Received, 1);
    Received->setMinimumWidth(10 * line);
    auto* results = new QVBoxLayout;
    results->addLayout(figures);
    results->addWidget(Pages, 1);
    // Room for the drawing below the Preview's choices.
    Pages->setMinimumHeight(24 * line);
    auto* lower = new QHBoxLayout;
    // Received keeps the width it was drawn with while there is room; the Preview takes the rest.
    lower->addLayout(read, 0);
    lower->addLayout(results, 1);

    Status->setTextFormat(Qt::PlainText);
    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Status->setFrameShape(QFrame::StyledPanel);
    Status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Three lines whatever they say, so that the panes do not jump at each run.
    Status->setFixedHeight(3 * line + 2 * Status->frameWidth() + 4);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(6, 6, 6, 6);
    window->setSpacing(4);
    window->addLayout(lists, 1);
    window->addLayout(drill_file);
    window->addLayout(snippets);
    window->addLayout(frame);
    window->addLayout(choices);
    window->addLayout(lower, 3);
    window->addWidget(Status);
    window->activate();
    setMinimumHeight(std::min(minimumSizeHint().height(), MostMinimumHeight));
}

void Form1::place_on_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(OpeningSize);
        return;
    }
    const QRect room = screen->availableGeometry();
    resize(OpeningSize.boundedTo(room.size()).expandedTo(minimumSize()));
    move(room.center() - rect().center());
}
