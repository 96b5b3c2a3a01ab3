#pragma once
#include <memory>
#include <string>

namespace ks {

// The answer of an HTTP request: status code and body bytes.
struct TRespostaHTTP {
    long status = 0;
    std::string corpo;
};

// The transport of the shell's HTTP client: one synchronous POST at a time. The seam between the system and the
// network: the portal clients take one, production code the libcurl one (CriarTransporteHTTP), tests a fake.
// Not thread-safe.
class IHttpTransporte {
public:
    virtual ~IHttpTransporte() = default;
    // Posts `corpo` with the given content type to `url` and returns the answer. Raises Exception (with the
    // transport's reason) when no answer arrives, and also for an answer whose status is not 2xx, keeping that answer
    // as UltimaResposta.
    virtual TRespostaHTTP Post(const std::string& url, const std::string& contentType, const std::string& corpo) = 0;
    // Closes the connection kept between requests; the next request opens a new one.
    virtual void FecharConexao() {}
    // The body of the last answer received (also of a refused one); empty when none arrived.
    virtual const std::string& UltimaResposta() const = 0;
};

// The libcurl transport: time-outs of 30 s to connect and 600 s per request, TLS verified against the system's
// certificates.
std::unique_ptr<IHttpTransporte> CriarTransporteHTTP();

} // namespace ks
