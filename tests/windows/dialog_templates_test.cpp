#include "package/dialog_templates.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "default_templates.h"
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
  // A minimal template (classic header, no menu, class or title, no items)
  // followed by more than 16 KB of other bytes.
  std::vector<uint8_t> big(sizeof(DLGTEMPLATE) + 6, 0);
  big.resize(20000, 0x5A);
  LoadBlock(Block({big}), DialogTemplates, DialogTemplatesSize);
  uint8_t* copy = static_cast<uint8_t*>(CopyDialogTemplate(0));
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(0x5A, copy[sizeof(DLGTEMPLATE) + 6]);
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

// The default templates as windres compiles them (built into this test as
// resources), laid out as the setup data holds them: every one ends inside
// its copy. With its item count damaged, each one runs past its copy: it is
// still copied (it is not missing), but its copy does not end inside, so
// that no caller hands it to Windows; the others are unharmed.
TEST_F(DialogTemplatesTest, DefaultTemplatesEndInsideTheirCopiesAndDamagedOnesDoNot) {
  const std::vector<uint8_t> sound = TemplateBlockOf(DefaultTemplateNames());
  LoadBlock(sound, DialogTemplates, DialogTemplatesSize);
  for (int n = 0; n < 9; ++n) {
    void* copy = CopyDialogTemplate(n);
    ASSERT_NE(nullptr, copy) << "template " << n;
    EXPECT_TRUE(DialogCopyEndsInside(copy)) << "template " << n;
    FreeDialogTemplate(copy);
  }
  for (int damaged = 0; damaged < 9; ++damaged) {
    std::vector<uint8_t> block = sound;
    DamageItemCount(block, damaged);
    LoadBlock(block, DialogTemplates, DialogTemplatesSize);
    for (int n = 0; n < 9; ++n) {
      void* copy = CopyDialogTemplate(n);
      ASSERT_NE(nullptr, copy) << "template " << n << ", " << damaged << " damaged";
      EXPECT_EQ(n != damaged, DialogCopyEndsInside(copy))
          << "template " << n << ", " << damaged << " damaged";
      FreeDialogTemplate(copy);
    }
  }
}

// The creation data that the walk takes, an even number of bytes in an
// extended item, is stepped over by the dialog manager as by the walk: a
// template with such an item between two others makes all three controls.
// The walk refuses any in a classic item and odd sizes in an extended one,
// which dialog managers step over differently.
TEST_F(DialogTemplatesTest, TheDialogManagerReadsTheItemsThatTheWalkTakes) {
  auto word = [](std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  auto dword = [&word](std::vector<uint8_t>& b, uint32_t v) {
    word(b, v);
    word(b, v >> 16);
  };
  // Three STATIC controls, ids 1 to 3; the second carries size bytes.
  auto build = [&](bool extended, uint16_t size) {
    std::vector<uint8_t> b;
    if (extended) {
      word(b, 1);
      word(b, 0xFFFF);
      dword(b, 0);  // help id
      dword(b, 0);  // extended style
    }
    dword(b, WS_POPUP);
    if (!extended) dword(b, 0);
    word(b, 3);
    for (uint32_t v : {0, 0, 100, 100, 0, 0, 0}) word(b, v);  // place, menu, class, title
    for (uint32_t id = 1; id <= 3; ++id) {
      while (b.size() % 4 != 0) b.push_back(0);
      dword(b, extended ? 0 : WS_CHILD);  // help id, or style
      dword(b, 0);                        // extended style
      if (extended) dword(b, WS_CHILD);
      for (uint32_t v : {1, 1, 5, 5}) word(b, v);
      if (extended) dword(b, id);
      else word(b, id);
      for (uint32_t v : {0xFFFF, 0x82, 0}) word(b, v);  // STATIC, no title
      const uint16_t data = id == 2 ? size : 0;
      word(b, data);
      b.insert(b.end(), data, 0x11);
    }
    return b;
  };
  struct Case {
    bool extended;
    uint16_t size;
    bool taken;
  } cases[] = {{true, 0, true},   {true, 2, true},   {true, 4, true},   {true, 6, true},
               {true, 1, false},  {true, 3, false},  {false, 0, true},  {false, 2, false},
               {false, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extended ? "extended, " : "classic, ") + std::to_string(c.size));
    LoadBlock(Block({build(c.extended, c.size)}), DialogTemplates, DialogTemplatesSize);
    void* copy = CopyDialogTemplate(0);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(c.taken, DialogCopyEndsInside(copy));
    if (c.taken) {
      HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                               static_cast<DLGTEMPLATE*>(copy), nullptr, IgnoreAll, 0);
      ASSERT_NE(nullptr, window);
      std::vector<int> ids;
      for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
           child = GetWindow(child, GW_HWNDNEXT))
        ids.push_back(GetDlgCtrlID(child));
      EXPECT_EQ((std::vector<int>{1, 2, 3}), ids);
      DestroyWindow(window);
    }
    FreeDialogTemplate(copy);
  }
}

// The browser's template (a classic DIALOG, the others are DIALOGEX) and a
// page's make real dialogs from their copies.
TEST_F(DialogTemplatesTest, DefaultTemplatesMakeRealDialogs) {
  LoadBlock(TemplateBlockOf(DefaultTemplateNames()), DialogTemplates, DialogTemplatesSize);
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, parent);
  for (int n : {int(TemplateDirectoryPage), int(TemplateDirectoryBrowser)}) {
    void* copy = CopyDialogTemplate(n);
    ASSERT_NE(nullptr, copy) << n;
    HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             static_cast<DLGTEMPLATE*>(copy), parent, IgnoreAll, 0);
    EXPECT_NE(nullptr, window) << n;
    if (window) DestroyWindow(window);
    FreeDialogTemplate(copy);
  }
  DestroyWindow(parent);
}

}  // namespace
