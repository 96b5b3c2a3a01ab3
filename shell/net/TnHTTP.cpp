#include "shell/net/TnHTTP.h"

#include <curl/curl.h>

#include <mutex>

#include "shell/core/Errors.h"

namespace ks {

namespace {

void IniciarCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Acumular(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

class TransporteCurl : public IHttpTransporte {
public:
    TransporteCurl() { IniciarCurl(); }
    ~TransporteCurl() override { FecharConexao(); }

    TRespostaHTTP Post(const std::string& url, const std::string& contentType, const std::string& corpo) override {
        if (!curl_)
            curl_ = curl_easy_init();
        if (!curl_)
            throw Exception("Falha ao iniciar o cliente HTTP");
        ultima_.clear();
        TRespostaHTTP r;
        curl_easy_reset(curl_);
        curl_slist* cabecalhos = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(curl_, CURLOPT_POST, 1L);
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, corpo.data());
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Acumular);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &r.corpo);
        curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 600L);
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        const CURLcode rc = curl_easy_perform(curl_);
        curl_slist_free_all(cabecalhos);
        if (rc != CURLE_OK)
            throw Exception(std::string("Falha na requisição HTTP: ") + curl_easy_strerror(rc));
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &r.status);
        ultima_ = r.corpo;
        if (r.status < 200 || r.status > 299)
            throw Exception("HTTP " + std::to_string(r.status));
        return r;
    }
    void FecharConexao() override {
        if (curl_)
            curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
    const std::string& UltimaResposta() const override { return ultima_; }

private:
    CURL* curl_ = nullptr;
    std::string ultima_;
};

} // namespace

std::unique_ptr<IHttpTransporte> CriarTransporteHTTP() {
    return std::make_unique<TransporteCurl>();
}

} // namespace ks
