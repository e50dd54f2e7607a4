/*
 * Checks the frame, texture and font atlas caches together with the sprites, batch nodes and
 * labels that draw from them. Ownership runs through most of it: a cache holds its textures and
 * frames, a sprite holds its own references, and the autorelease pool holds new objects until a
 * frame drains it. The purge tests therefore run a frame before they ask what is unused. Queued
 * loads also finish inside the main loop, never in the call that asks for them.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/Sprite.h"

using namespace engine;

class SpriteFrameCacheTest : public MediaTest {};

TEST_F(SpriteFrameCacheTest, LoadsFramesOfBothSheetForms) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Media/icons.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("Media/icons.plist"));
    SpriteFrame* coin = cache.getSpriteFrameByName("coin.png");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getRect(), Rect(0, 0, 32, 32));
    // A trimmed frame: the sheet stores 32 by 32 of a picture that measured 34 by 34, and the
    // offset tells where the stored part belongs. The gem below is untrimmed, so its two sizes
    // agree.
    EXPECT_EQ(coin->getOffset(), Vec2(1, -1));
    EXPECT_EQ(coin->getOriginalSize(), Size(34, 34));
    EXPECT_EQ(coin->getTexture()->getPath(), "Media/icons.png");
    SpriteFrame* gem = cache.getSpriteFrameByName("gem.png");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->getRect(), Rect(32, 0, 20, 30));
    EXPECT_EQ(gem->getOriginalSize(), Size(20, 30));
    // A second load of the same sheet keeps the frames already there.
    EXPECT_TRUE(cache.addSpriteFramesWithFile("Media/icons.plist"));
    EXPECT_EQ(cache.getSpriteFrameByName("coin.png"), coin);
}

TEST_F(SpriteFrameCacheTest, UnknownFramesAndBadSheetsFail) {
    auto& cache = SpriteFrameCache::getInstance();
    // No sheet is loaded yet, so even a name that icons.plist defines is unknown. The miss is
    // logged with its name, and a sprite asked for by that name is null rather than blank.
    EXPECT_EQ(cache.getSpriteFrameByName("coin.png"), nullptr);
    EXPECT_TRUE(logged("coin.png"));
    EXPECT_EQ(Sprite::createWithSpriteFrameName("coin.png"), nullptr);

    EXPECT_FALSE(cache.addSpriteFramesWithFile("Media/none.plist"));
    // A sheet whose picture is missing adds nothing and does not count as loaded.
    EXPECT_FALSE(cache.addSpriteFramesWithFile("Media/nopicture.plist"));
    EXPECT_FALSE(cache.hasSpriteFrame("lost.png"));
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded("Media/nopicture.plist"));
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, RemovalKeepsFramesStillShown) {
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("Media/icons.plist"));
    auto* scene = startScene();
    Sprite* coin = Sprite::createWithSpriteFrameName("coin.png");
    ASSERT_NE(coin, nullptr);
    scene->addChild(coin);
    EXPECT_EQ(coin->getContentSize(), Size(34, 34));
    frames(1, 0.f);  // drains the pool: only the cache and the sprite hold frames now

    // The gem has the cache as its only holder and goes; the coin is also held by the sprite and
    // stays. The sheet still counts as loaded although one of its frames is gone.
    cache.removeUnusedSpriteFrames();
    EXPECT_TRUE(cache.hasSpriteFrame("coin.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("gem.png"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("Media/icons.plist"));

    // Removal by file also drops frames in use, unlike the purge above.
    cache.removeSpriteFramesFromFile("Media/icons.plist");
    EXPECT_EQ(cache.getSpriteFrameCount(), 0u);
    EXPECT_EQ(coin->getSpriteFrameName(), "coin.png");  // the sprite keeps its own reference
    // The gem can no longer be found, so the call fails and the sprite keeps the picture it had.
    EXPECT_FALSE(coin->setSpriteFrame("gem.png"));
    EXPECT_EQ(coin->getSpriteFrameName(), "coin.png");
}

class TextureCacheTest : public MediaTest {};

TEST_F(TextureCacheTest, LoadsOnceAndReadsThePictureSize) {
    auto& tc = TextureCache::getInstance();
    Texture2D* t = tc.addImage("Media/icons.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSizeInPixels(), Size(64, 32));
    // The same pointer and a count of 1 show that the second request was answered from the cache.
    EXPECT_EQ(tc.addImage("Media/icons.png"), t);
    EXPECT_EQ(tc.getTextureCount(), 1u);
    EXPECT_EQ(tc.addImage("Media/missing.png"), nullptr);
    EXPECT_TRUE(logged("Media/missing.png"));
    EXPECT_EQ(Sprite::create("Media/missing.png"), nullptr);
}

TEST(ImageSizeTest, HeadersOfCommonFormats) {
    struct Case {
        std::string bytes;
        Size size;
    };
    // The lengths are spelled out because the bytes contain zeros, at which a string built from a
    // bare literal would end.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0\0\0\0\x20", 24);
    std::string gif("GIF89a\x10\0\x08\0", 10);
    // The literal is split before "ab" because a and b are hex digits and would otherwise be read
    // as part of the \x04 escape.
    std::string jpeg(
        "\xFF\xD8\xFF\xE0\0\x04"
        "ab\xFF\xC0\0\x11\x08\0\x30\0\x40",
        17);
    std::vector<Case> cases = {{png, Size(256, 32)},
                               {gif, Size(16, 8)},
                               {jpeg, Size(64, 48)},
                               {png.substr(0, 20), Size()},
                               {"\xFF\xD8\xFF\xE0\0\x01", Size()},
                               {"", Size()}};
    // A header too short to hold both dimensions gives an empty size. The byte count serves as the
    // failure message, since the bytes themselves do not print well.
    for (const auto& c : cases) EXPECT_EQ(readImageSize(c.bytes), c.size) << c.bytes.size();
}

TEST_F(TextureCacheTest, UnusedAndIdlePurges) {
    auto& tc = TextureCache::getInstance();
    auto* scene = startScene();
    Sprite* held = Sprite::create("Media/hero.png");
    ASSERT_NE(held, nullptr);
    scene->addChild(held);
    ASSERT_NE(tc.addImage("Media/icons.png"), nullptr);
    // Drains the pool, whose reference would make the icons texture look used.
    frames(1, 0.f);
    tc.removeUnusedTextures();
    EXPECT_TRUE(tc.isLoaded("Media/hero.png"));
    EXPECT_FALSE(tc.isLoaded("Media/icons.png"));

    // The drawn texture stays fresh; a hidden one goes idle after the limit.
    ASSERT_NE(tc.addImage("Media/icons.png"), nullptr);
    Sprite* hidden = Sprite::create("Media/icons.png");
    hidden->setVisible(false);
    scene->addChild(hidden);
    frames(10, 0.f);
    // Ten frames without being drawn reach the limit but do not pass it, so the texture stays. The
    // eleventh passes it.
    tc.removeIdleTextures(10);
    EXPECT_TRUE(tc.isLoaded("Media/icons.png"));
    frames(1, 0.f);
    // Idle textures leave the cache even while somebody holds them; the sprite's reference keeps
    // the object itself alive.
    tc.removeIdleTextures(10);
    EXPECT_FALSE(tc.isLoaded("Media/icons.png"));
    EXPECT_TRUE(tc.isLoaded("Media/hero.png"));
    EXPECT_NE(hidden->getTexture(), nullptr);  // its holder keeps it
}

TEST_F(TextureCacheTest, PixelAndHDRegistrations) {
    auto& tc = TextureCache::getInstance();
    Texture2D* hero = tc.addImage("Media/hero.png");
    // This registration comes after the load and must reach the texture already in the cache; the
    // HD one below comes before its load.
    tc.addPixelTexture("Media/hero.png");
    EXPECT_TRUE(hero->isPixelTexture());
    tc.setHDMode(true);
    tc.setHDScale(2.f);
    tc.addHDTexture("Media/icons.png");
    Texture2D* icons = tc.addImage("Media/icons.png");
    EXPECT_TRUE(icons->isHDTexture());
    EXPECT_FALSE(icons->isPixelTexture());
    // The picture is 64 by 32 pixels, and an HD texture at scale 2 reports half of that as its
    // content size.
    EXPECT_EQ(icons->getContentSize(), Size(32, 16));
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnlyWhenPumped) {
    auto& tc = TextureCache::getInstance();
    std::vector<std::string> done;
    tc.addImageAsync("Media/hero.png", [&](Texture2D* t) { done.push_back(t ? t->getPath() : "null"); });
    tc.addImageAsync("Media/missing.png", [&](Texture2D* t) { done.push_back(t ? t->getPath() : "null"); });
    // Neither the callback nor the cache entry may appear inside addImageAsync itself.
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(tc.isLoaded("Media/hero.png"));
    director().mainLoop(0.f);
    // One loop with no elapsed time finishes both loads in the order requested. The failed one
    // still calls back, with null, so a caller that counts replies gets them all.
    EXPECT_EQ(done, (std::vector<std::string>{"Media/hero.png", "null"}));
    EXPECT_EQ(AsyncTasks::getInstance().pendingCount(), 0u);
}

class SpriteTest : public MediaTest {};

TEST_F(SpriteTest, BatchNodeTakesOnlyItsTexture) {
    auto* batch = SpriteBatchNode::create("Media/icons.png");
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
    // The coin's frame lies on the batch's own texture and is accepted. The hero has another
    // texture and the plain node is no sprite, so both are refused, which leaves one child.
    batch->addChild(Sprite::createWithSpriteFrameName("coin.png"));
    batch->addChild(Sprite::create("Media/hero.png"));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_TRUE(logged("SpriteBatchNode"));
}

TEST_F(SpriteTest, CloneKeepsPictureAndFlip) {
    Sprite* s = Sprite::create("Media/hero.png");
    s->setFlippedX(true);
    s->setName("s");
    auto* c = dynamic_cast<Sprite*>(s->clone());
    ASSERT_NE(c, nullptr);
    // The clone shares the texture object instead of loading or copying the picture.
    EXPECT_EQ(c->getTexture(), s->getTexture());
    EXPECT_TRUE(c->isFlippedX());
    EXPECT_EQ(c->getContentSize(), Size(16, 16));
    EXPECT_NE(s->dumpTree().find("Media/hero.png"), std::string::npos);
}

class LabelTest : public MediaTest {};

TEST_F(LabelTest, DefaultAndTemporaryFonts) {
    ui::FontSettings::setDefaultFontName("Gui/Font/main.ttf");
    Label* unnamed = Label::createWithSystemFont("hi", "", 20);
    Label* named = Label::createWithSystemFont("hi", "Gui/Font/a.ttf", 20);
    EXPECT_EQ(unnamed->getFontName(), "Gui/Font/main.ttf");
    EXPECT_EQ(named->getFontName(), "Gui/Font/a.ttf");
    ui::FontSettings::setTemporaryFontName("Gui/Font/jp.ttf");
    // The font is resolved when asked for, not when the label is made, so an existing label
    // without a font of its own follows each change. A label with its own font ignores both
    // settings.
    EXPECT_EQ(unnamed->getFontName(), "Gui/Font/jp.ttf");
    EXPECT_EQ(named->getFontName(), "Gui/Font/a.ttf");
    ui::FontSettings::clearTemporaryFontName();
    ui::FontSettings::setDefaultFontName("");
    EXPECT_EQ(unnamed->getFontName(), "");
    // Two characters of ten pixels make the width of 20, and the one line is 20 high.
    EXPECT_EQ(unnamed->getContentSize(), Size(20, 20));
    EXPECT_EQ(Label::createWithTTF("x", "Gui/Font/none.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithBMFont("Gui/none.fnt", "x"), nullptr);
}

// Ten pixels a one-byte character at size 20: lines break at the maximum width, and a
// dimension's width narrows the box and breaks lines at it too.
TEST_F(LabelTest, LinesBreakAtTheMaximumWidth) {
    struct Case {
        const char* text;
        float maxWidth, dimensionWidth;
        // A width of 0 sets no limit. With a maximum of 40 four characters fit a line, so
        // "abcdefghijk" breaks into 4, 4 and 3: 40 by 60. A dimension of 30 narrows that to three
        // characters, and "abcdefghi" takes three lines: 30 by 60.
        Size size;
    };
    const Case cases[] = {
        {"abcdef", 0, 0, Size(60, 20)},
        {"abcdef", 60, 0, Size(60, 20)},
        {"abcdef", 40, 0, Size(40, 40)},
        {"abcdefghijk", 40, 0, Size(40, 60)},
        {"ab\nabcdef", 40, 0, Size(40, 60)},
        {"abcdefghi", 40, 30, Size(30, 60)},
        {"abcdef", 0, 30, Size(30, 40)},
        {"", 40, 0, Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Label* l = Label::createWithSystemFont(c.text, "", 20);
        l->setMaxLineWidth(c.maxWidth);
        l->setDimensions(c.dimensionWidth, 0);
        EXPECT_EQ(l->getContentSize(), c.size);
    }
}

TEST_F(LabelTest, DrawnFontsMakeAtlasesUntilPurged) {
    auto* scene = startScene();
    scene->addChild(Label::createWithSystemFont("a", "f1", 20));
    scene->addChild(Label::createWithSystemFont("b", "f1", 20));
    scene->addChild(Label::createWithSystemFont("c", "f1", 24));
    scene->addChild(Label::createWithSystemFont("", "f2", 24));  // empty text draws nothing
    // Atlases are made by drawing, so a frame must run before they are counted. The labels "a" and
    // "b" share font and size and so one atlas; f1 at 24 needs a second.
    frames(1, 0.f);
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 2u);
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(FontAtlasCache::getAtlasCount(), 0u);
}
