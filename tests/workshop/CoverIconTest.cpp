// The custom covers: the crop-and-scale into the cover file, its upload against the loopback
// HTTPS service, the server's cover messages, and the covers the views draw with their cache.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/ui/Controls.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "tests/workshop/CoverFixture.h"
#include "util/image/PngImage.h"
#include "workshop/ui/CoverImages.h"

namespace workshoptest {
namespace {

namespace img = korvo_util::image;
using tresk::testsupport::pngSpec;
using tresk::testsupport::writePngFile;
using Clip = CustomCoverIconManager::ClipRect;

// This is 4294967297, one past the 32-bit range. An id narrowed to 32 bits on its way would come
// out as 1, so the id checks below also catch a truncation.
constexpr uint64_t kBigId = (uint64_t(1) << 32) + 1;

// The check is an EXPECT because an ASSERT returns without a value and cannot stand in a function
// that returns a picture. A failed decode is therefore reported with its path and the test runs
// on.
img::RgbaPicture decoded(const std::string& path) {
    img::RgbaPicture p;
    EXPECT_EQ(img::decodePngFile(path, img::kPickedPictureCaps, p), img::PngStatus::Ok) << path;
    return p;
}

// The cover rule written out on its own: the pixel the output at (i, j) must have.
std::array<uint8_t, 3> expectedPixel(const img::RgbaPicture& src, float cx, float cy, int cw, int ch, int W, int H,
                                     int i, int j) {
    // The outermost output pixels land on the outermost crop pixels: i = 0 gives cx and i = W - 1
    // gives cx + cw - 1. With a 740 wide crop and W = 370, column 369 samples 739 and column 1
    // samples 739 / 369, about 2.003. W and H must be at least 2, or this divides by zero.
    const float sx = cx + float(i) * float(cw - 1) / float(W - 1);
    const float sy = cy + float(j) * float(ch - 1) / float(H - 1);
    // The coordinates are never negative here, so the cast rounds down.
    const int x0 = int(sx), y0 = int(sy);
    // The second neighbour is the rounded coordinate, not x0 + 1. At sx = 2.3 both neighbours are
    // column 2 and nothing is blended; at sx = 2.7 they are 2 and 3, and column 3 weighs 0.7. The
    // limit is the picture and not the crop: an origin of 10.5 with 400 columns ends at 409.5,
    // which rounds to column 410.
    const int x1 = std::min(int(sx + 0.5f), int(src.width) - 1), y1 = std::min(int(sy + 0.5f), int(src.height) - 1);
    const float fx = sx - float(x0), fy = sy - float(y0);
    auto p = [&](int y, int x, int c) {
        const uint8_t* q = &src.pixels[(size_t(y) * src.width + size_t(x)) * 4];
        // Alpha is multiplied in with whole-number division before the blend, so the blend works
        // on values already laid on black. A value of 200 at alpha 128 gives 25600 / 255 = 100.
        return float(unsigned(q[c]) * q[3] / 255u);
    };
    std::array<uint8_t, 3> out{};
    // The weighted sum is cut to a byte, not rounded. The pixels are compared for equality, so a
    // change of rounding on either side shows up as wrong pixels.
    for (int c = 0; c < 3; ++c)
        out[size_t(c)] = uint8_t((1 - fy) * (1 - fx) * p(y0, x0, c) + (1 - fy) * fx * p(y0, x1, c) +
                                 fy * (1 - fx) * p(y1, x0, c) + fy * fx * p(y1, x1, c));
    return out;
}

class Cover : public CoverTest {};

// Each output pixel is compared with expectedPixel, which works from the decoded source and the
// crop size given by hand in the table. That way the clamping inside save_png is tested and not
// copied.
TEST_F(Cover, SavePngScalesTheCropByTheCoverRule) {
    struct Case {
        const char* name;
        uint32_t w, h;
        Clip crop;
        int cw, ch;  // the crop after it was held to the picture
    };
    // The held sizes follow from the pictures: 1024 - 100 = 924 and 768 - 50 = 718. In the last
    // case 400.7 and 250.9 are cut to 400 and 250, while the origin keeps its fraction and shifts
    // every sample.
    const Case cases[] = {
        {"the zero rectangle takes the whole picture", 740, 440, {}, 740, 440},
        {"a crop past the edges is reduced", 1024, 768, {100, 50, 1000, 800}, 924, 718},
        {"a fractional origin", 600, 400, {10.5f, 20.25f, 400.7f, 250.9f}, 400, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeGradient(at("src.png"), c.w, c.h);
        ASSERT_EQ(CustomCoverIconManager::save_png(at("src.png").c_str(), at("out.png").c_str(), 370, 220, c.crop), 0);
        img::PngHeader header;
        const auto bytes = tresk::testsupport::fileBytes(at("out.png"));
        ASSERT_EQ(img::readPngHeader(bytes.data(), bytes.size(), header), img::PngStatus::Ok);
        EXPECT_EQ(header.width, 370u);
        EXPECT_EQ(header.height, 220u);
        EXPECT_EQ(header.colourType, 2) << "8-bit RGB";
        const img::RgbaPicture src = decoded(at("src.png"));
        const img::RgbaPicture out = decoded(at("out.png"));
        // Mismatches are counted, so a broken rule prints one number and not up to 81400 failures,
        // one for each of the 370 x 220 pixels.
        int wrong = 0;
        for (int j = 0; j < 220; ++j)
            for (int i = 0; i < 370; ++i) {
                // The origin is passed as the case states it, fraction included; only the size is
                // the held one.
                const auto want = expectedPixel(src, c.crop.x, c.crop.y, c.cw, c.ch, 370, 220, i, j);
                const uint8_t* got = &out.pixels[(size_t(j) * 370 + size_t(i)) * 4];
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // This check does not go through expectedPixel, so a mistake made alike in the helper and
        // in save_png would still be seen here.
        if (c.w == 740) {
            // The last column samples the last picture column, 739 (which is 227 modulo 256).
            EXPECT_EQ(out.pixels[(size_t(100) * 370 + 369) * 4], uint8_t(739));
        }
    }
}

TEST_F(Cover, SavePngLaysTransparentPicturesOnBlack) {
    std::vector<uint8_t> px;
    // All 16 pixels are equal, so scaling has no say in the result and only the alpha step does:
    // 200, 100 and 50 at alpha 128 become 100, 50 and 25 after division by 255.
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {200, 100, 50, 128});
    ASSERT_TRUE(writePngFile(at("rgba.png"), pngSpec(4, 4, PNG_COLOR_TYPE_RGBA, 8, px)));
    ASSERT_EQ(CustomCoverIconManager::save_png(at("rgba.png").c_str(), at("out.png").c_str(), 370, 220, {}), 0);
    const img::RgbaPicture out = decoded(at("out.png"));
    EXPECT_EQ(out.pixels[0], 100);
    EXPECT_EQ(out.pixels[1], 50);
    EXPECT_EQ(out.pixels[2], 25);
    EXPECT_EQ(out.pixels[3], 255) << "no alpha is written";
}

// The table pins one return code to each way of failing, and every failing case must also leave no
// output file behind.
TEST_F(Cover, SavePngResultCodes) {
    writeGradient(at("rgb.png"), 8, 8);
    ASSERT_TRUE(writePngFile(at("grey.png"), pngSpec(8, 8, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(64, 90))));
    // All 64 pixels use index 0, so a palette of one entry covers the picture.
    auto palette = pngSpec(8, 8, PNG_COLOR_TYPE_PALETTE, 8, std::vector<uint8_t>(64, 0));
    palette.palette = {{1, 2, 3}};
    ASSERT_TRUE(writePngFile(at("palette.png"), palette));
    // No pixel data is passed, only the claimed size. Decoded as RGB it would need 100000 x 100000
    // x 3 bytes, about 30 GB, so the refusal has to come from the header.
    ASSERT_TRUE(writePngFile(at("huge.png"), pngSpec(100000, 100000, PNG_COLOR_TYPE_RGB, 8)));
    std::ofstream(at("text.png")) << "this is no picture at all";
    const auto whole = tresk::testsupport::fileBytes(at("rgb.png"));
    // The signature takes 8 bytes and the header chunk 25, so 40 bytes hold a complete header and
    // break off 7 bytes into what follows.
    std::ofstream(at("cut.png"), std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 40);
    // These are 7 of the 8 signature bytes. The file is opened as binary so that the line feed
    // among them is not translated on platforms that do so.
    std::ofstream(at("seven.png"), std::ios::binary) << "\x89PNG\r\n\x1a";
    struct Case {
        const char* name;
        std::string source;
        std::string target;
        int w, h;
        Clip crop;
        int code;
    };
    const std::string out = at("out.png");
    // Only the all-zero rectangle stands for the whole picture. A zero width beside other values,
    // as in {2, 2, 0, 4}, is an empty crop and gives 6. The source is 8 pixels wide, so an origin
    // of 8 is already one past its last column.
    const Case cases[] = {
        {"an RGB picture", "rgb.png", out, 370, 220, {}, 0},
        {"a palette expands to RGB", "palette.png", out, 370, 220, {}, 0},
        {"grey stays grey", "grey.png", out, 370, 220, {}, 3},
        {"not a PNG", "text.png", out, 370, 220, {}, 2},
        {"cut after its header", "cut.png", out, 370, 220, {}, 2},
        {"shorter than a signature", "seven.png", out, 370, 220, {}, 4},
        {"no source", "missing.png", out, 370, 220, {}, 4},
        {"a target that cannot be written", "rgb.png", at("no/such/dir/out.png"), 370, 220, {}, 4},
        {"a side below 2", "rgb.png", out, 1, 220, {}, 1},
        {"an empty crop", "rgb.png", out, 370, 220, {2, 2, 0, 4}, 6},
        {"a negative width", "rgb.png", out, 370, 220, {2, 2, -3, 4}, 6},
        {"a negative origin", "rgb.png", out, 370, 220, {-1, 0, 4, 4}, 6},
        {"an origin past the picture", "rgb.png", out, 370, 220, {8, 0, 4, 4}, 6},
        {"a crop that is not a number", "rgb.png", out, 370, 220, {0, 0, NAN, 4}, 6},
        {"a 100000 x 100000 header, refused before decoding", "huge.png", out, 370, 220, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one output path, so a file left by an earlier success would otherwise
        // hide a failure or pass for one.
        fs::remove(out);
        EXPECT_EQ(CustomCoverIconManager::save_png(at(c.source).c_str(), c.target.c_str(), c.w, c.h, c.crop), c.code);
        // The second condition covers the case that writes elsewhere: its target differs from the
        // shared path, which must stay empty.
        EXPECT_EQ(fs::exists(out), c.code == 0 && c.target == out);
    }
}

// This follows what happens after a crop: success sends one token request for the cover's map, a
// failed crop shows a tip and sends nothing, and a good crop without a connection shows a tip of
// its own.
TEST_F(Cover, AfterClipWritesTheCoverAndAsksForAToken) {
    coverMap(kBigId, "", 0, false);
    covers().m_ullCoverMapId = kBigId;
    writeGradient(covers().pickedPicturePath(), 64, 40);
    EXPECT_EQ(clip({}), 0);
    EXPECT_TRUE(fs::exists(covers().clipPicturePath()));
    auto asks = takeSent<me::CPreUploadIcon>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].mapid(), kBigId);
    EXPECT_TRUE(views.tips.empty());

    struct Case {
        const char* name;
        std::function<void()> prepare;
        int code;
        std::vector<std::string> tips;
    };
    // The codes are those of save_png, passed on by the clip: 3 for grey and 4 for a missing
    // source. Each has its own tip.
    const Case cases[] = {
        {"a grey picture", [&] { ASSERT_TRUE(writePngFile(covers().pickedPicturePath(), pngSpec(4, 4, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(16, 1)))); }, 3, {"text 40402"}},
        {"no picture", [&] { fs::remove(covers().pickedPicturePath()); }, 4, {"text 40403"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.tips.clear();
        c.prepare();
        EXPECT_EQ(clip({}), c.code);
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_TRUE(takeSent<me::CPreUploadIcon>().empty());
    }
    views.tips.clear();
    writeGradient(covers().pickedPicturePath(), 64, 40);
    // The previous sink is handed back and put in place again right after the clip, before
    // anything is checked, so the rest of the fixture finds its sink.
    auto kept = data::LogicLink::setSendSink(nullptr);  // no connection
    // The crop itself succeeded, so the result is 0 although the request could not leave. Only the
    // tip tells the player.
    EXPECT_EQ(clip({}), 0);
    data::LogicLink::setSendSink(kept);
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"});
}

// The upload thread ends by itself once the service answered; joining at once would cut it
// short (joining aborts the transfer), so wait for it first, within a bound.
static void awaitCoverUpload() {
    // The steady clock is not moved by changes of the system time. Past the ten seconds the join
    // below aborts a stalled transfer, so the test fails on its expectations and does not hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CustomCoverIconManager::s_Instance.isUploadRunning() && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    CustomCoverIconManager::s_Instance.joinUpload();
}

// The whole handshake: token, the form over HTTPS with the test CA, the service's token
// confirmed from the frame step.
TEST_F(Cover, TheUploadPostsThreePartsAndConfirmsFromTheFrameStep) {
    // This test starts a server of its own because the upload has to run over TLS; the tests below
    // use the fixture's server.
    LoopbackHttpServer tls;
    ASSERT_TRUE(tls.enableTls(tlsFile("server.pem"), tlsFile("server.key")));
    // The server's certificate is checked against this CA file, so it has to be set before the
    // token starts the upload.
    session::MultipartPost::setTrustStore(tlsFile("ca.pem"));
    tls.route("/icon", {200, R"({"token": "t"})"});
    CustomCoverIconManager::m_szUploadUrl = tls.url("/icon");
    coverMap(kBigId, "", 0, false);
    covers().m_ullCoverMapId = kBigId;
    writeGradient(covers().pickedPicturePath(), 64, 40);
    ASSERT_EQ(clip({}), 0);
    takeSent<me::CPreUploadIcon>();
    me::SPreUploadIcon token;
    token.set_token("up-1");
    // The server's token is what starts the upload, so the route, the address and the cropped file
    // must all be in place by now.
    deliver(token);
    // A received request does not mean that its reply was read. Hence two waits: first for the
    // request, then for the thread to end.
    ASSERT_TRUE(tls.waitForRequests(1));
    awaitCoverUpload();
    EXPECT_TRUE(takeSent<me::CUploadIcon>().empty()) << "the thread never sends";
    step();
    auto confirms = takeSent<me::CUploadIcon>();
    ASSERT_EQ(confirms.size(), 1u);
    // The confirmation carries the token from the service's reply, not the "up-1" that opened the
    // upload.
    EXPECT_EQ(confirms[0].token(), "t");

    const auto request = tls.requests().at(0);
    const auto parts = formParts(request);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].name, "token");
    EXPECT_EQ(parts[0].value, "up-1");
    EXPECT_EQ(parts[1].name, "mapId");
    // The id goes out as decimal text in full width; cut to 32 bits it would read "1".
    EXPECT_EQ(parts[1].value, "4294967297");
    EXPECT_EQ(parts[2].name, "iconData");
    // Comparing bytes also proves that the binary picture passed through the form unchanged,
    // including zeros and line breaks.
    EXPECT_EQ(std::vector<uint8_t>(parts[2].value.begin(), parts[2].value.end()),
              tresk::testsupport::fileBytes(covers().clipPicturePath()));
    EXPECT_NE(request.body.find("Content-Type: Image/png"), std::string::npos);

    // A token nobody asked for starts nothing.
    deliver(token);
    covers().joinUpload();
    EXPECT_EQ(tls.requests().size(), 1u);
}

// Picked, cropped, uploaded, approved, downloaded and shown, against the loopback servers.
TEST_F(Cover, ACoverGoesFromThePickerToTheMapsView) {
    startDownloader();
    server.route("/icon", {200, R"({"token": "svc"})"});
    CustomCoverIconManager::m_szUploadUrl = server.url("/icon");
    CustomCoverIconManager::m_szDownloadUrl = server.url("/files");
    // The last argument is the index of the built-in cover, which the view falls back to as
    // cover_2.png further down.
    MapInfo* map = coverMap(kBigId, "", 0, false, 2);
    covers().m_ullCoverMapId = kBigId;
    writeGradient(covers().pickedPicturePath(), 740, 440);
    ASSERT_EQ(clip({0, 0, 740, 440}), 0);
    ASSERT_EQ(takeSent<me::CPreUploadIcon>().size(), 1u);
    me::SPreUploadIcon token;
    token.set_token("up");
    deliver(token);
    // The predicate steps the frame itself, because the confirmation is sent only from there.
    // Without the step the wait would run out.
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        step();
        return !takeSent<me::CUploadIcon>().empty();
    }));
    const auto uploaded = formParts(server.requests().back()).at(2).value;
    // The service's copy is served under the download address plus the cover's own address, and
    // its bytes are the ones just uploaded. What the view shows at the end has thus made the whole
    // round.
    server.route("/files/icons/7/cover.png", {200, uploaded});
    me::SUploadIcon done;
    done.set_mapid(kBigId);
    done.set_iconurl("icons/7/cover.png");
    done.set_iconauditstatus(1);
    deliver(done);
    EXPECT_TRUE(map->useiconurl());

    me::DetailMapInfo details;
    // The details are read after the server's message, so they already hold the new address and
    // its status.
    ASSERT_TRUE(mgr().GetCurMapData(&details));
    auto* view = engine::ui::ImageView::create();
    // The first call does two things: it shows the built-in cover and queues the missing picture
    // for download.
    workshop::setCustomCoverImage(covers(), view, &details, true);
    EXPECT_EQ(view->getTextureFile(), "Workshop/cover_2.png") << "the built-in cover until the picture is here";
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        step();
        return covers().m_iDownloadState == 3;
    }));
    // The view is not updated by the download itself in this test; the cover is set again once the
    // state has reached 3 and the file is in the cache.
    workshop::setCustomCoverImage(covers(), view, &details, true);
    EXPECT_EQ(view->getTextureFile(), at("icons-7-cover.png"));
    img::RgbaPicture shown = decoded(at("icons-7-cover.png"));
    // The picked picture was 740 x 440. The size found here shows that the scaled crop was
    // uploaded and not the picked file.
    EXPECT_EQ(shown.width, 370u);
    EXPECT_EQ(shown.height, 220u);
}

TEST_F(Cover, AnUploadWithoutAServiceTokenEndsSilently) {
    server.route("/icon", {200, "{}"});
    struct Case {
        const char* name;
        std::string address;
        LoopbackHttpServer::Response reply;
        size_t requests;
    };
    // The error status comes with a well-formed token in its body, so only the status can be the
    // reason for dropping it.
    const Case cases[] = {
        {"no token member", server.url("/icon"), {200, "{}"}, 1},
        {"a token that is no text", server.url("/icon"), {200, R"({"token": 5})"}, 1},
        {"no JSON", server.url("/icon"), {200, "token=t"}, 1},
        {"an error status", server.url("/icon"), {500, R"({"token": "t"})"}, 1},
        {"a file address is refused", "file:///etc/passwd", {200, "{}"}, 0},
    };
    writeGradient(covers().pickedPicturePath(), 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's request list grows over the cases, so each case counts from where the last
        // one stopped.
        const size_t before = server.requests().size();
        server.route("/icon", c.reply);
        CustomCoverIconManager::m_szUploadUrl = c.address;
        // Every case needs its own clip, since a token that was not asked for starts no upload.
        ASSERT_EQ(clip({}), 0);
        takeSent<me::CPreUploadIcon>();
        me::SPreUploadIcon token;
        token.set_token("up");
        deliver(token);
        if (c.requests > 0) {
            ASSERT_TRUE(server.waitForRequests(before + c.requests));
        }
        awaitCoverUpload();
        // Confirmations are sent from the frame step. Without this call the empty list below would
        // prove nothing.
        step();
        EXPECT_EQ(server.requests().size(), before + c.requests);
        EXPECT_TRUE(takeSent<me::CUploadIcon>().empty());
    }
}

TEST_F(Cover, TheServersCoverMessages) {
    MapInfo* map = coverMap(kBigId + 4, "", 0, false);
    me::SUploadIcon uploaded;
    uploaded.set_mapid(kBigId + 4);
    uploaded.set_iconurl("covers/a.png");
    uploaded.set_iconauditstatus(1);
    deliver(uploaded);
    EXPECT_TRUE(covers().m_bCoverApproved);
    EXPECT_EQ(map->iconurl(), "covers/a.png");
    EXPECT_TRUE(map->useiconurl());
    EXPECT_EQ(fired(), std::vector<std::string>{"Cover(0)"});
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 100261"});

    views.tips.clear();
    // The order matters: the flag ends as true, so the other map's false below would be seen if it
    // reached this map.
    for (bool status : {false, true}) {
        me::SUseCustomIcon used;
        used.set_mapid(kBigId + 4);
        used.set_status(status);
        deliver(used);
        EXPECT_EQ(map->useiconurl(), status);
    }
    me::SUseCustomIcon other;  // another map's answer leaves the current one alone
    other.set_mapid(5);
    other.set_status(false);
    deliver(other);
    EXPECT_TRUE(map->useiconurl());
    // The other map's answer changes no flag, yet it still brings its tip and its event. That
    // makes three of each.
    EXPECT_EQ(views.tips, (std::vector<std::string>{"text 100269", "text 100268", "text 100269"}));
    EXPECT_EQ(fired(), (std::vector<std::string>{"Cover(0)", "Cover(0)", "Cover(0)"}));

    EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("CustomMapCoverHUD"), [] { return covers().sendCUseCustomIcon(mgr().CurPick().mapId, false); }));
    auto switches = takeSent<me::CUseCustomIcon>();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].mapid(), kBigId + 4);
    EXPECT_FALSE(switches[0].status());

    // A value is planted to tell the two requests apart. The refused one for map 0 must leave it,
    // the accepted one must empty it, so no old address is shown while the answer is on its way.
    covers().m_strLatestIconUrl = "old";
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("CustomMapCoverHUD", [] { return covers().sendCMapIconAudit(0); }));
    EXPECT_TRUE(takeSent<me::CMapIconAudit>().empty());
    EXPECT_EQ(covers().m_strLatestIconUrl, "old");
    EXPECT_TRUE(tresk::testsupport::asOpeningOf("CustomMapCoverHUD", [] { return covers().sendCMapIconAudit(kBigId); }));
    EXPECT_EQ(covers().m_strLatestIconUrl, "");
    ASSERT_EQ(takeSent<me::CMapIconAudit>().at(0).mapid(), kBigId);
    me::SMapIconAudit audit;
    audit.set_mapid(kBigId);
    audit.set_iconurl("covers/b.png");
    audit.set_iconauditstatus(3);
    deliver(audit);
    EXPECT_EQ(covers().m_strLatestIconUrl, "covers/b.png");
    EXPECT_EQ(covers().m_iLatestIconAuditStatus, 3u);
    EXPECT_EQ(fired(), std::vector<std::string>{"Audit(0)"});
}

TEST_F(Cover, TheServersAddressesAndCountsReachTheCoverManager) {
    me::SCustomMapUrl urls;
    urls.set_uploadiconurl("https://covers.example/up");
    urls.set_downloadurl("https://files.example");
    deliver(urls);
    EXPECT_EQ(CustomCoverIconManager::m_szUploadUrl, "https://covers.example/up");
    EXPECT_EQ(CustomCoverIconManager::m_szDownloadUrl, "https://files.example");
    // Only the upload address changes in this second message. The earlier https address has to
    // survive the refusal.
    urls.set_uploadiconurl("ftp://covers.example/up");
    deliver(urls);
    EXPECT_EQ(CustomCoverIconManager::m_szUploadUrl, "https://covers.example/up") << "another scheme is refused";
    me::SCustomMapLimit limit;
    limit.set_curdailyuploadiconnum(2);
    limit.set_maxuploadiconnum(5);
    deliver(limit);
    EXPECT_EQ(covers().m_iCurDailyUploadIconNum, 2);
    EXPECT_EQ(covers().m_iMaxUploadIconNum, 5);

    // Logout forgets the account's cover state.
    covers().m_ullCoverMapId = 9;
    covers().m_strServiceToken = "s";
    covers().m_strLatestIconUrl = "u";
    covers().m_bCoverApproved = true;
    covers().clearData();
    EXPECT_EQ(covers().m_ullCoverMapId, 0u);
    EXPECT_TRUE(covers().m_strServiceToken.empty());
    EXPECT_TRUE(covers().m_strLatestIconUrl.empty());
    EXPECT_FALSE(covers().m_bCoverApproved);
    EXPECT_EQ(covers().m_iMaxUploadIconNum, 0);
}

TEST_F(Cover, TheCoverAViewShows) {
    // The cache maps a cover's address to the full path of its local file. The text written there
    // is no real picture, as only the chosen path is compared.
    covers().m_mapLocalPics["covers/x.png"] = at("covers-x.png");
    std::ofstream(at("covers-x.png")) << "picture";
    struct Case {
        const char* name;
        int icon;
        bool useUrl;
        std::string url;
        int status;
        bool approvedOnly;
        std::string texture;
    };
    const Case cases[] = {
        {"the built-in cover by index", 3, false, "covers/x.png", 1, false, "Workshop/cover_3.png"},
        {"a cached custom cover", 3, true, "covers/x.png", 0, false, at("covers-x.png")},
        {"approved only: status 1 shows it", 3, true, "covers/x.png", 1, true, at("covers-x.png")},
        {"approved only: status 2 keeps the built-in", 3, true, "covers/x.png", 2, true, "Workshop/cover_3.png"},
        {"an index outside the list leaves the view", 99, false, "", 0, false, "before.png"},
        {"a custom cover not cached yet", 0, true, "covers/y.png", 1, false, "Workshop/cover_0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view starts with a texture that no cover uses, so a view left alone can be told from
        // one that was set.
        auto* view = engine::ui::ImageView::create("before.png");
        workshop::setCustomCoverImage(covers(), view, c.icon, c.useUrl, c.url, c.status, c.approvedOnly);
        EXPECT_EQ(view->getTextureFile(), c.texture);
    }
    // Of all the cases only the last asks for a custom cover that is not cached, so exactly one
    // address may be queued.
    ASSERT_EQ(covers().m_vecDownloadList.size(), 1u);
    EXPECT_EQ(covers().m_vecDownloadList[0].url, "covers/y.png");
    workshop::setCustomCoverImage(covers(), nullptr, nullptr, false);  // nothing to draw
}

TEST_F(Cover, MissingCoversAreDownloadedIntoTheCacheOnce) {
    startDownloader();
    CustomCoverIconManager::m_szDownloadUrl = server.url("/files");
    server.route("/files/a/b/c.png", {200, "cover bytes"});
    // An empty path means "not here yet", and the call has queued the download as a side effect.
    EXPECT_EQ(covers().getLocalCustomCoverIconPath("a/b/c.png"), "");
    EXPECT_EQ(covers().getLocalCustomCoverIconPath("a/b/c.png"), "") << "asked twice, queued once";
    EXPECT_EQ(covers().m_vecDownloadList.size(), 1u);
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        step();
        return covers().m_iDownloadState == 3;
    }));
    EXPECT_EQ(fired(), std::vector<std::string>{"CoverDownload"});
    // The body is stored as it came; these bytes are not a PNG.
    EXPECT_EQ(readAll(at("a-b-c.png")), "cover bytes");
    EXPECT_EQ(covers().getLocalCustomCoverIconPath("a/b/c.png"), at("a-b-c.png"));
    EXPECT_TRUE(covers().m_vecDownloadList.empty());

    // Three failed attempts drop the address; the next request queues it again.
    server.route("/files/gone.png", {404, "no"});
    covers().getLocalCustomCoverIconPath("gone.png");
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        step();
        return covers().m_vecDownloadList.empty();
    }));
    // The hits show that the address left the queue after real attempts and not because it was
    // never tried.
    EXPECT_EQ(server.hits("/files/gone.png") > 0, true);
    EXPECT_FALSE(fs::exists(at("gone.png")));
    covers().getLocalCustomCoverIconPath("gone.png");
    EXPECT_EQ(covers().m_vecDownloadList.size(), 1u);
}

// The table fixes how an address becomes one file name: slashes turn into dashes, and an empty
// result means the name is refused. "../../etc/passwd" ends as a single name without a separator,
// and 255 bytes is the longest name accepted.
TEST_F(Cover, CoverFileNames) {
    struct Case {
        std::string url;
        std::string name;
    };
    // The length is given with "a\0b" because the string would otherwise end at its zero byte. The
    // own file names are refused only on an exact match after the replacement: behind "x/" the
    // index name becomes a different file and is accepted.
    const Case cases[] = {
        {"a/b/c.png", "a-b-c.png"},
        {"plain.png", "plain.png"},
        {"..", ""},
        {".", ""},
        {"", ""},
        {std::string("a\0b", 3), ""},
        {std::string(256, 'x'), ""},
        {std::string(255, 'x'), std::string(255, 'x')},
        {"../../etc/passwd", "..-..-etc-passwd"},
        // The folder's own files.
        {CustomCoverIconManager::kPickedFileName, ""},
        {CustomCoverIconManager::kClipFileName, ""},
        {CustomCoverIconManager::kIndexFileName, ""},
        {std::string("x/") + CustomCoverIconManager::kIndexFileName, std::string("x-") + CustomCoverIconManager::kIndexFileName},
    };
    for (const Case& c : cases) EXPECT_EQ(CustomCoverIconManager::getLocalFileName(c.url), c.name) << c.url;
    covers().getLocalCustomCoverIconPath("..");
    EXPECT_TRUE(covers().m_vecDownloadList.empty()) << "a refused name is not downloaded";
}

// A cover address that names one of the folder's own files never reaches the disk: the
// picked picture, the crop and the cache index keep their bytes.
TEST_F(Cover, ACoverAddressNamingTheFoldersOwnFilesIsNeverDownloaded) {
    startDownloader();
    CustomCoverIconManager::m_szDownloadUrl = server.url("/files");
    std::ofstream(at("kept.png")) << "k";
    covers().m_mapLocalPics = {{"kept.png", at("kept.png")}};
    // Saving the cache creates a real index file, so the comparison below has bytes to compare for
    // that name too.
    covers().saveLocalPic();
    std::ofstream(at(CustomCoverIconManager::kPickedFileName)) << "picked";
    std::ofstream(at(CustomCoverIconManager::kClipFileName)) << "clip";
    for (const char* name : {CustomCoverIconManager::kPickedFileName, CustomCoverIconManager::kClipFileName,
                             CustomCoverIconManager::kIndexFileName}) {
        SCOPED_TRACE(name);
        const std::string before = readAll(at(name));
        // The server would answer with success. If a download were started, it would overwrite the
        // file and be noticed.
        server.route(std::string("/files/") + name, {200, "a hostile picture"});
        EXPECT_EQ(covers().getLocalCustomCoverIconPath(name), "");
        EXPECT_TRUE(covers().m_vecDownloadList.empty());
        // A few frames give a wrongly queued download the chance to start before the hits are
        // counted.
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ(server.hits(std::string("/files/") + name), 0u);
        EXPECT_EQ(readAll(at(name)), before);
    }
    EXPECT_EQ(covers().getLocalCustomCoverIconPath("kept.png"), at("kept.png"));
}

TEST_F(Cover, TheCacheIndexSurvivesARestartWithOnlyFilesOfTheFolder) {
    std::ofstream(at("kept.png")) << "k";
    std::ofstream(at("other.png")) << "o";
    covers().m_mapLocalPics = {{"kept.png", at("kept.png")}, {"lost.png", at("lost.png")}};
    covers().saveLocalPic();
    // Entries written by hand: outside the folder, the picked picture, a second entry of a URL.
    {
        pto::temp_cpp::CustomHeadIconList list;
        auto add = [&](const std::string& url, const std::string& path) {
            auto* e = list.add_customheadiconlist();
            e->set_url(url);
            e->set_localpath(path);
        };
        // Each entry tests one rule. The first entry of an address wins, so the second kept.png is
        // ignored; lost.png has no file; "outside" and "up" lead out of the folder; "picked" names
        // the picked picture. The valid other.png comes last to show that rejected entries do not
        // stop the reading.
        add("kept.png", at("kept.png"));
        add("kept.png", at("other.png"));
        add("lost.png", at("lost.png"));
        add("outside", (root_ / "outside.png").string());
        add("up", at("../outside.png"));
        add("picked", covers().pickedPicturePath());
        add("other.png", at("other.png"));
        // The outside file really exists, so its entry is dropped for where it lies and not for
        // being missing.
        std::ofstream(root_ / "outside.png") << "x";
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile(at(CustomCoverIconManager::kIndexFileName).c_str(), &list));
    }
    // Reset and init stand in for a restart: the map in memory is gone and can only come back from
    // the index file.
    covers().resetForTesting();
    ASSERT_TRUE(covers().init());
    const std::map<std::string, std::string> want = {{"kept.png", at("kept.png")}, {"other.png", at("other.png")}};
    EXPECT_EQ(covers().m_mapLocalPics, want);

    // A broken index starts an empty cache.
    std::ofstream(at(CustomCoverIconManager::kIndexFileName), std::ios::binary) << std::string("\x00\x00\x00\x09garbage", 11);
    covers().resetForTesting();
    ASSERT_TRUE(covers().init());
    EXPECT_TRUE(covers().m_mapLocalPics.empty());
}

}  // namespace
}  // namespace workshoptest
