#include "package/dialog_templates.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "setup_data_fixture.h"

namespace {
using namespace testsupport;

INT_PTR CALLBACK IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class DialogTemplatesTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeLoadedData(); }

  // An offset table of count entries followed by the given bodies.
  static std::vector<uint8_t> Block(const std::vector<std::vector<uint8_t>>& bodies,
                                    std::vector<uint32_t>* offsets = nullptr) {
    std::vector<uint8_t> block(bodies.size() * 4);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      uint32_t at = uint32_t(block.size());
      std::memcpy(block.data() + i * 4, &at, 4);
      if (offsets) offsets->push_back(at);
      block.insert(block.end(), bodies[i].begin(), bodies[i].end());
    }
    return block;
  }
};

TEST_F(DialogTemplatesTest, CopyHoldsTheTemplateAndWhatFollowsThenZeros) {
  LoadBlock(Block({{1, 2, 3}, {4, 5, 6, 7}}), DialogTemplates, DialogTemplatesSize);
  uint8_t* copy = static_cast<uint8_t*>(CopyDialogTemplate(0));
  ASSERT_NE(nullptr, copy);
  const uint8_t expected[] = {1, 2, 3, 4, 5, 6, 7, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, copy, sizeof expected));
  HGLOBAL memory = GlobalHandle(copy);
  ASSERT_NE(nullptr, memory);
  EXPECT_GE(GlobalSize(memory), SIZE_T(DialogCopySize));
  EXPECT_EQ(0, copy[DialogCopySize - 1]);
  FreeDialogTemplate(copy);

  // The template at the end of the block: its bytes, then zeros.
  copy = static_cast<uint8_t*>(CopyDialogTemplate(1));
  ASSERT_NE(nullptr, copy);
  const uint8_t last[] = {4, 5, 6, 7, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(last, copy, sizeof last));
  FreeDialogTemplate(copy);
}

TEST_F(DialogTemplatesTest, CopyIsCutAt16KB) {
  std::vector<uint8_t> big(20000, 0x5A);
  LoadBlock(Block({big}), DialogTemplates, DialogTemplatesSize);
  uint8_t* copy = static_cast<uint8_t*>(CopyDialogTemplate(0));
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0x5A, copy[0]);
  EXPECT_EQ(0x5A, copy[DialogCopySize - 1]);
  FreeDialogTemplate(copy);
}

TEST_F(DialogTemplatesTest, NullWhereNoTemplateCanBeHad) {
  EXPECT_EQ(nullptr, CopyDialogTemplate(0));  // no block loaded
  std::vector<uint8_t> block = Block({{1, 2}});
  uint32_t outside = 1000;
  block.insert(block.end(), {0, 0, 0, 0});
  std::memcpy(block.data() + 4 + 2, &outside, 4);  // not an entry: data
  LoadBlock(block, DialogTemplates, DialogTemplatesSize);
  struct Case {
    int number;
    const char* what;
  } cases[] = {{-1, "negative number"},
               {2, "entry past the block"},
               {1000000, "entry far past the block"}};
  for (const Case& c : cases) EXPECT_EQ(nullptr, CopyDialogTemplate(c.number)) << c.what;
  // An entry that points outside the block.
  std::vector<uint8_t> bad = {0xE8, 0x03, 0, 0, 9, 9};
  LoadBlock(bad, DialogTemplates, DialogTemplatesSize);
  EXPECT_EQ(nullptr, CopyDialogTemplate(0));
  // A block too short for even one entry.
  LoadBlock({0, 0, 0}, DialogTemplates, DialogTemplatesSize);
  EXPECT_EQ(nullptr, CopyDialogTemplate(0));
}

TEST_F(DialogTemplatesTest, CopyCreatesARealDialog) {
  // A minimal DLGTEMPLATE: style, no controls, 10x10, no menu/class/title.
  std::vector<uint8_t> dialog(sizeof(DLGTEMPLATE) + 6, 0);
  DLGTEMPLATE t = {};
  t.style = WS_POPUP;
  t.cx = 10;
  t.cy = 10;
  std::memcpy(dialog.data(), &t, sizeof t);
  LoadBlock(Block({dialog}), DialogTemplates, DialogTemplatesSize);
  void* copy = CopyDialogTemplate(0);
  ASSERT_NE(nullptr, copy);
  HWND window = CreateDialogIndirectParamA(
      GetModuleHandleA(nullptr), static_cast<DLGTEMPLATE*>(copy), nullptr,
      IgnoreAll, 0);
  EXPECT_NE(nullptr, window);
  if (window) DestroyWindow(window);
  FreeDialogTemplate(copy);
}

}  // namespace
