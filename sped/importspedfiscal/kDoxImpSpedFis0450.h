#pragma once
#include <map>
#include <set>
#include <string>

#include "spedbase/kDoxImpSpedFIS.h"

namespace kdox {

// Register 0450: stages the complementary-information codes of the file and, when a document first refers to one the
// company lacks (SPEDFIS0450), queues it at the head of the pending list. Not thread-safe.
class TImpSpedFis0450 : public TImpSpedFis {
public:
    TImpSpedFis0450(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

    // False for an empty code, or for one whose text in the file is blank; true for a code the company has or that
    // was queued now. A code the file does not declare ends the file's import (EAbort) with an error under its node.
    bool Processar0450(const std::string& codigo);
    // How many queries the check of the declared codes against SPEDFIS0450 took.
    int Consultas() const { return consultas_; }

private:
    void ProcessarDados0450();

    std::map<std::string, std::string> spedFis0450_; // declared: code -> text
    std::map<std::string, std::string> dados0450_;   // declared and missing from the company
    bool processou0450_ = false;
    int consultas_ = 0;
};

// Register 0460: stages the observation codes the company lacks (SPEDFIS0460) and queues one at the head of the
// pending list when a document first refers to it. Not thread-safe.
class TImpSpedFis0460 : public TImpSpedFis {
public:
    TImpSpedFis0460(ks::TImporterFile& arquivo, TConfigImpSpedFis& config);

    // Queues the staged code; a code the company has, or one the file does not declare, is ignored.
    void Processar0460(const std::string& codigo);

private:
    std::set<std::string> existentes_;
    std::map<std::string, std::string> dados0460_;
};

} // namespace kdox
