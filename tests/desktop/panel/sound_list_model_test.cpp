// The sound list's rows over sound files in a folder: a sound that cannot be played is marked
// with what loading it says, every row keeps its file's own name bytes, and two lists can show
// the same rows.
#include "desktop/panel/sound_list_model.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFont>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/files/sound_files.h"
#include "tests/support/chv_builder.h"

namespace chv::test {
namespace {

class SoundListModelTest : public ::testing::Test {
 protected:
  SoundListModelTest() {
    Write("good.chv", Bytes(SimpleSound()));
    Write("broken.chv", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'});
    Write("bad\xFFutf.chv", Bytes(SimpleSound()));
    model.SetSounds(files.List());
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Dir() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string Dir() const { return dir.path().toStdString(); }
  QVariant Data(const std::string& name, int role) const {
    return model.data(model.index(model.RowOf(name)), role);
  }

  QTemporaryDir dir;
  SearchPathSoundFiles files{{Dir()}};
  SoundListModel model{files};
};

TEST_F(SoundListModelTest, ABrokenSoundIsMarkedWithWhatLoadingItSays) {
  ASSERT_EQ(model.rowCount(), 3);
  model.WaitChecked();
  EXPECT_EQ(Data("broken", Qt::DisplayRole).toString(), QStringLiteral("broken (unusable)"));
  const QString why = QString::fromStdString(
      "can't descend riff\n" + Dir() + "/broken.chv: only 11 bytes, too few for a RIFF header");
  EXPECT_EQ(Data("broken", Qt::ToolTipRole).toString(), why);
  EXPECT_EQ(Data("broken", Qt::AccessibleDescriptionRole).toString(), why);
  EXPECT_TRUE(Data("broken", Qt::FontRole).value<QFont>().italic());
  for (const char* usable : {"good", "bad\xFFutf"}) {
    SCOPED_TRACE(usable);
    EXPECT_FALSE(Data(usable, Qt::DisplayRole).toString().contains(QStringLiteral("unusable")));
    EXPECT_FALSE(Data(usable, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(Data(usable, Qt::FontRole).isValid());
    EXPECT_TRUE(model.Usable(model.RowOf(usable)));
  }
  EXPECT_FALSE(model.Usable(model.RowOf("broken")));
}

// What is shown of a name that is not UTF-8 has lost bytes; the row keeps them, so the name
// the list hands on opens the file.
TEST_F(SoundListModelTest, ARowKeepsItsFilesOwnNameBytes) {
  const int row = model.RowOf("bad\xFFutf");
  ASSERT_GE(row, 0);
  EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(),
            QString::fromUtf8("bad\xEF\xBF\xBDutf"));
  EXPECT_EQ(model.data(model.index(row), SoundListModel::kNameRole).toByteArray(),
            QByteArray("bad\xFFutf"));
  EXPECT_EQ(model.Name(row), "bad\xFFutf");
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(files.Read(model.Name(row) + ".chv", bytes));
}

// Another window's list of the same sounds takes the same rows, marks and all.
TEST_F(SoundListModelTest, TwoListsShowTheSameRows) {
  QComboBox panelList, otherList;
  panelList.setModel(&model);
  otherList.setModel(&model);
  model.WaitChecked();
  const int broken = model.RowOf("broken");
  for (QComboBox* list : {&panelList, &otherList}) {
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(broken), QStringLiteral("broken (unusable)"));
  }
  otherList.setCurrentIndex(-1);
  panelList.setCurrentIndex(broken);
  EXPECT_EQ(otherList.currentIndex(), -1) << "each list has its own choice";
}

}  // namespace
}  // namespace chv::test
