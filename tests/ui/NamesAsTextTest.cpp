// SPDX-License-Identifier: MIT
// Names that look like markup are shown as the literal text in every widget
// that shows a name: the list box, txtPath, the Browse dialog's tree and
// volume list, and the message box that names an unreadable directory.
//
// Each widget is drawn twice, once with the markup-looking text and once with
// the text that the markup would show if it were interpreted ("<b>bold" would
// show "bold"). Drawn literally, the first reaches further right by exactly
// the width of the markup's own characters; interpreted, hardly at all.
#include "ui/BrowseDialog.h"
#include "ui/DirectoryTreeBox.h"
#include "ui/DriveListBox.h"
#include "ui/MainWindow.h"

#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/WidgetTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace tarnwick {
namespace {

struct MarkupCase {
    const char* literal;   // a name as it is
    const char* asMarkup;  // what a rich-text widget would make of it
};

const MarkupCase kMarkupCases[] = {
    {"<b>bold", "bold"},
    {"&amp; more", "& more"},
    {"<img src=x>tail", "tail"},
};

void PrintTo(const MarkupCase& c, std::ostream* os) { *os << c.literal; }

// The right-most column of `area` in which a pixel stands out from the
// background, taken at the area's right end on its middle row; -1 when none does.
int RightmostInk(const QImage& image, const QRect& area)
{
    const QRect box = area.intersected(image.rect());
    const QColor background = image.pixelColor(box.right() - 1, box.center().y());
    for (int x = box.right() - 2; x >= box.left(); --x) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                    std::abs(pixel.blue() - background.blue()) > 120)
                return x;
        }
    }
    return -1;
}

// Drawn literally, the literal text reaches further right than its markup's
// showing by the width of the markup's characters, to within a few pixels.
void ExpectDrawnLiterally(int literalInk, int markupInk, const QFont& font, const MarkupCase& c)
{
    const QFontMetrics metrics(font);
    const int extra = metrics.horizontalAdvance(QString::fromUtf8(c.literal)) -
                      metrics.horizontalAdvance(QString::fromUtf8(c.asMarkup));
    ASSERT_GT(extra, 10) << "the case cannot tell literal from interpreted text";
    ASSERT_GE(literalInk, 0) << "nothing was drawn";
    ASSERT_GE(markupInk, 0) << "nothing was drawn";
    EXPECT_NEAR(literalInk - markupInk, extra, 3) << "\"" << c.literal << "\" is not drawn as it is";
}

QImage Drawn(QWidget& widget)
{
    widget.resize(widget.size()); // laid out at its own size
    return widget.grab().toImage();
}

class NamesAsText : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(NamesAsText, ListBoxLineIsDrawnAsItsText)
{
    const auto inkOf = [](const char* name) {
        fmTarnwick window;
        window.lstDirCont->addItem(QString::fromUtf8(name));
        window.lstDirCont->setCurrentRow(-1);
        window.show();
        QListWidgetItem* item = window.lstDirCont->item(0);
        EXPECT_EQ(item->text().toStdString(), name);
        EXPECT_EQ(window.lstDirCont->itemWidget(item), nullptr) << "no label stands in for the line";
        const QImage image = window.lstDirCont->viewport()->grab().toImage();
        return RightmostInk(image, window.lstDirCont->visualItemRect(item));
    };
    const int literal = inkOf(GetParam().literal);
    const int markup = inkOf(GetParam().asMarkup);
    fmTarnwick window;
    ExpectDrawnLiterally(literal, markup, window.lstDirCont->font(), GetParam());
}

TEST_P(NamesAsText, SelectedPathIsShownAsItsText)
{
    const auto inkOf = [](const std::string& name) {
        fmTarnwick window;
        window.SetSelectedPath("/" + name + "/");
        window.show();
        EXPECT_EQ(window.txtPath->text().toStdString(), "/" + name + "/");
        const QImage image = Drawn(*window.txtPath);
        // Inside the frame, whose right edge would count as ink.
        return RightmostInk(image, window.txtPath->rect().adjusted(3, 3, -3, -3));
    };
    const int literal = inkOf(GetParam().literal);
    const int markup = inkOf(GetParam().asMarkup);
    fmTarnwick window;
    ExpectDrawnLiterally(literal, markup, window.txtPath->font(), GetParam());
}

// The Browse dialog's services, serving a working directory with one subdirectory.
class OneSubdirectory final : public Volumes, public DirectoryReader {
public:
    explicit OneSubdirectory(std::string name) : m_name(std::move(name)) {}
    std::vector<Volume> MountedVolumes() override { return {{"/", ""}}; }
    bool ReadSubdirectories(const std::string& directoryPath, std::vector<std::string>& names) override
    {
        names = directoryPath == "/" ? std::vector<std::string>{"work"} : std::vector<std::string>{m_name};
        return true;
    }
    std::string WorkingDirectory() override { return "/work"; }

private:
    std::string m_name;
};

TEST_P(NamesAsText, BrowseTreeEntryIsDrawnAsItsText)
{
    const auto inkOf = [](const std::string& name) {
        OneSubdirectory services(name);
        fmBrowse dialog(nullptr, [](const std::string&) {}, services, services);
        dialog.show();
        const QList<QTreeWidgetItem*> found =
            dialog.Dir1->findItems(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << "the entry shows its name as it is";
        if (found.size() != 1)
            return -1;
        EXPECT_EQ(dialog.Dir1->itemWidget(found[0], 0), nullptr) << "no label stands in for the entry";
        const QImage image = dialog.Dir1->viewport()->grab().toImage();
        return RightmostInk(image, dialog.Dir1->visualItemRect(found[0]));
    };
    const int literal = inkOf(GetParam().literal);
    const int markup = inkOf(GetParam().asMarkup);
    OneSubdirectory services("x");
    fmBrowse dialog(nullptr, [](const std::string&) {}, services, services);
    ExpectDrawnLiterally(literal, markup, dialog.Dir1->font(), GetParam());
}

TEST_P(NamesAsText, VolumeListShowsTheLabelAsItsText)
{
    const auto inkOf = [](const std::string& label) {
        DriveListBox drives({{"/", ""}, {"/media/stick", label}});
        drives.resize(600, drives.sizeHint().height());
        drives.setCurrentIndex(1);
        drives.show();
        EXPECT_EQ(drives.currentText().toStdString(), "/media/stick  [" + label + "]");
        QStyleOptionComboBox option;
        option.initFrom(&drives);
        const QRect field =
            drives.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &drives);
        return RightmostInk(drives.grab().toImage(), field.adjusted(0, 0, -2, 0));
    };
    const int literal = inkOf(GetParam().literal);
    const int markup = inkOf(GetParam().asMarkup);
    DriveListBox drives(std::vector<Volume>{{"/", ""}});
    ExpectDrawnLiterally(literal, markup, drives.font(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(MarkupLookingNames, NamesAsText, ::testing::ValuesIn(kMarkupCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NamesAsTextTest, UnreadableDirectoryWithAMarkupNameIsNamedInAPlainTextBox)
{
    test::TemporaryDirectory root;
    // Gone by the time of List: the box names the path as it is.
    const std::string path = root.Path() + "/<b>gone</b> &amp; <img src=x>/";
    fmTarnwick window;
    window.SetSelectedPath(path);
    {
        // Browse, its dialog closed without a choice: the next List reads.
        test::ModalWatcher closesTheDialog;
        window.cmdBrowse->click();
    }
    std::string text;
    bool plain = false;
    test::ModalWatcher watcher([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr);
        text = box->text().toStdString();
        plain = box->textFormat() == Qt::PlainText;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    });
    window.cmdList->click();
    ASSERT_EQ(watcher.Seen().size(), 1);
    EXPECT_EQ(text, "Cannot read the directory " + path + ": No such file or directory.");
    EXPECT_TRUE(plain);
}

TEST(NamesAsTextTest, NoLabelOfTheWindowsInterpretsItsText)
{
    fmTarnwick window;
    OneSubdirectory services("<b>x");
    fmBrowse dialog(nullptr, [](const std::string&) {}, services, services);
    for (QWidget* top : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&dialog)}) {
        for (const QLabel* label : top->findChildren<QLabel*>()) {
            // AutoText would take any text that Qt::mightBeRichText accepts as markup.
            EXPECT_EQ(label->textFormat(), Qt::PlainText)
                << top->objectName().toStdString() << "." << label->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace tarnwick
