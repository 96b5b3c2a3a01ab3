#pragma once
#include <memory>
#include <string>

#include "shell/process/TnAction.h"
#include "shell/process/TnDMPowerParam.h"

namespace ks {
class TClassRegistry;
}

namespace kdox {

// What the consultation of one NF-e needs to get past the portal's captcha.
struct TCaptchaDANFE {
    std::string tipo, usuario, senha;
};

// The way to the national NF-e portal: fetches the XML of one document by its access key. Implementations decide the
// protocol; the process above them only relies on this contract.
class TnTransporteDANFE {
public:
    virtual ~TnTransporteDANFE() = default;
    // The document's XML text; "" when the portal has no such document. Raises ECaptchaDANFE when the captcha was
    // not solved (the caller may try again) and ks::Exception on any other failure.
    virtual std::string BaixarXML(const std::string& chave, const TCaptchaDANFE& captcha) = 0;
};

// A captcha the solver could not break.
class ECaptchaDANFE : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fetches one NF-e by access key through its transport, sets "pXML" to the document's XML and writes it to
// "<key>.Xml" in "pPasta" (the run's temporary folder when empty). A consultation that fails leaves "pXML" as it was.
// The transport is injected (SetTransporte); without one the process reports that the portal cannot be reached.
// Created by name; not thread-safe.
class TkDoxDPDANFE : public ks::TnDMPowerParam {
public:
    static constexpr const char* kNomeClasse = "TkDoxDPDANFE";
    using ks::TnDMPowerParam::TnDMPowerParam;

    void DataModuleCreate() override;
    void Executar() override;

    void SetTransporte(std::shared_ptr<TnTransporteDANFE> t) { transporte_ = std::move(t); }

private:
    std::shared_ptr<TnTransporteDANFE> transporte_;
};

// Registers TkDoxDPDANFE unless the registry already holds a process under that name.
void RegistrarkDoxDPDANFESeAusente(ks::TClassRegistry& registro);

} // namespace kdox
