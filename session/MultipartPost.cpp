#include "session/MultipartPost.h"

#include <curl/curl.h>

#include <mutex>

namespace session {

namespace {

std::mutex g_trustMutex;
std::string g_trustStore = MultipartPost::kSystemTrustStore;

struct WriteTarget {
    MultipartPost::Writer writer;
    std::string* reply;
};

size_t writeThrough(char* data, size_t size, size_t count, void* target) {
    auto* t = static_cast<WriteTarget*>(target);
    return t->writer(data, size, count, t->reply);
}

int checkCancel(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag != nullptr && flag->load() ? 1 : 0;
}

}  // namespace

void MultipartPost::setTrustStore(const std::string& caFile) {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    g_trustStore = caFile.empty() ? kSystemTrustStore : caFile;
}

std::string MultipartPost::trustStore() {
    std::lock_guard<std::mutex> lock(g_trustMutex);
    return g_trustStore;
}

MultipartPost::Result MultipartPost::post(const std::string& url, const std::vector<FormPart>& parts, Writer writer,
                                          const std::atomic<bool>* cancel) {
    Result result;
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return result;
    curl_mime* form = curl_mime_init(curl);
    if (form == nullptr) {
        curl_easy_cleanup(curl);
        return result;
    }
    for (const FormPart& p : parts) {
        curl_mimepart* part = curl_mime_addpart(form);
        if (part == nullptr) continue;
        curl_mime_name(part, p.name.c_str());
        curl_mime_data(part, p.value.data(), p.value.size());
        if (!p.fileName.empty()) {
            curl_mime_filename(part, p.fileName.c_str());
            curl_mime_type(part, "application/octet-stream");
        }
    }
    const std::string caFile = trustStore();
    char error[CURL_ERROR_SIZE] = {};
    WriteTarget target{writer, &result.reply};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeThrough);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &target);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        result.outcome = Outcome::kFailed;
        result.error = error[0] != '\0' ? error : curl_easy_strerror(code);
    } else if (result.status >= 400) {
        result.outcome = Outcome::kFailed;
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.outcome = Outcome::kDone;
    }
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace session
