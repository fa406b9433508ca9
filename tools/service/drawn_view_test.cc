/*
 * Tests DrawnView, which folds host operations into JSON for the page. Each test feeds operations
 * through Apply, reads back the overlay, the shapes or the clip view, and compares them, mostly as
 * compact JSON text.
 */
#include "tools/service/drawn_view.h"

#include <limits>

#include <gtest/gtest.h>

#include "tools/common/compact_json.h"

namespace ferrowyn {
namespace {

namespace op = hostsim::operation;

std::string Text(const Json::Value& value) { return tools::CompactJson(value); }

TEST(DrawnViewTest, KeepsTheOverlayAsThePageReadsIt) {
  DrawnView drawn;
  // CreateShape records the view passed with it, 2, not the view passed with later operations.
  drawn.Apply(op::CreateShape{"Image"}, 2);
  // Floats as their shortest decimals, not their binary expansions.
  drawn.Apply(op::SetGeometry{0.1f, 2.5f, 704.0f, std::numeric_limits<float>::infinity()}, 0);
  drawn.Apply(op::SetVisible{true}, 0);
  drawn.Apply(op::SetImage{1, 2, 3, 4, nullptr, 5}, 0);
  EXPECT_EQ(
      Text(drawn.overlay()),
      R"({"image":null,"rect":[0.10000000000000001,2.5,704.0,null],"view":2,"visible":true})");
  // The rect holds the double 0.1, which CompactJson prints with 17 significant digits. It is not
  // 0.1f widened. The infinite height became null.
  EXPECT_EQ(drawn.overlay()["rect"][0].asDouble(), 0.1);
  drawn.Apply(op::SetImage{1, 2, 3, 4, "C:\\snap.jpg", 5}, 0);
  // A later SetImage replaces the null image with the path.
  EXPECT_EQ(drawn.overlay()["image"], "C:\\snap.jpg");
}

TEST(DrawnViewTest, KeepsShapesAsJsonWhenTheyAreJson) {
  DrawnView drawn;
  const struct {
    const char* key;
    const char* text;
    const char* kept;  // compact JSON of the shape, or null: no shape kept
  } cases[] = {
      {"clipShape", R"({"Rectangle": [[1, 2], [300, 4]]})", R"({"Rectangle":[[1,2],[300,4]]})"},
      {"label", "not json", R"("not json")"},
      {"gone", nullptr, "null"},
      {nullptr, "{}", nullptr},
  };
  for (const auto& c : cases) {
    // A null key keeps nothing, a null text keeps JSON null, and text that does not parse is kept
    // as a string.
    drawn.Apply(op::ConfigureShape{c.key, c.text, ""}, 0);
    if (c.kept == nullptr) continue;
    EXPECT_EQ(Text(drawn.shapes()[c.key]), c.kept) << c.key;
  }
  // Three shapes are kept, because the case with the null key added none.
  EXPECT_EQ(drawn.shapes().size(), 3u);
}

TEST(DrawnViewTest, EveryOperationCountsAsDrawingOnce) {
  DrawnView drawn;
  EXPECT_FALSE(drawn.TakeDrawn());
  // UnnamedSlot changes nothing that is kept, yet it still counts as drawing. TakeDrawn clears the
  // flag, so the next call gives false.
  drawn.Apply(op::UnnamedSlot{"ViewObject", 3}, 0);
  EXPECT_TRUE(drawn.TakeDrawn());
  EXPECT_FALSE(drawn.TakeDrawn());
  drawn.Apply(op::CreateAnalysisShape{"RegionClip", 3, 7}, 0);
  EXPECT_TRUE(drawn.TakeDrawn());
  EXPECT_EQ(drawn.clip_view(), 3);
}

}  // namespace
}  // namespace ferrowyn
