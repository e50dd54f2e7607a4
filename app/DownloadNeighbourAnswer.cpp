#include "util/AddressRules.h"
#include "app/Answers.h"
#include "data/Neighbours.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "session/HttpFileDownload.h"

namespace app {

namespace {

// The stores' head and shop pictures go to the picture download queue.
class DownloadNeighbourAnswer : public data::DownloadNeighbour {
public:
    bool isDownloaded(const std::string& url) override {
        return HttpFileDownload::getInstance()->getIsDownloadFile(url.c_str());
    }
    // The address comes from the server: only http and https are fetched.
    void addDownload(const std::string& url) override {
        if (url.empty()) return;
        if (!util::isWebAddress(url)) {
            engine::log("DownloadNeighbourAnswer: picture address %s is not http or https; refused",
                        engine::net::HttpClient::urlForLog(url).c_str());
            return;
        }
        HttpFileDownload::getInstance()->addDownload(url.c_str());
    }
};

DownloadNeighbourAnswer g_downloadNeighbourAnswer;

}  // namespace

void installDownloadNeighbourAnswer() {
    korvo_util::Neighbour<data::DownloadNeighbour>::install(&g_downloadNeighbourAnswer);
}
void uninstallDownloadNeighbourAnswer() { korvo_util::Neighbour<data::DownloadNeighbour>::install(nullptr); }

}  // namespace app
