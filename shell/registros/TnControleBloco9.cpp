#include "shell/registros/TnControleBloco9.h"

#include <algorithm>
#include <system_error>

#include "shell/core/Text.h"

namespace ks {

TnControleBloco9::TnControleBloco9() {
    auto r9001 = TRecord::Padrao("9001");
    r9001->CreateFieldToString("IND_MOV", 1).CreateFieldToString("Fim", 0);
    r9001->OnNeedData = [this](TRecord& r, bool&) {
        r.Set("REG", r.Nome());
        r.Set("IND_MOV", lista_.empty() ? "1" : "0");
    };
    auto r9900 = TRecord::Padrao("9900");
    r9900->CreateFieldToString("REG_BLC", 4).CreateFieldToCurrency("QTD_REG_BLC", 18, 0).CreateFieldToString("Fim", 0);
    r9900->OnNeedData = [this](TRecord& r, bool& skip) {
        if (lista_.empty()) {
            skip = true;
            return;
        }
        r.Set("REG", "9900");
        r.Set("REG_BLC", lista_[index_].RegBlc);
        r.SetNumero(r.Indice("QTD_REG_BLC"), lista_[index_].QtdRegBlc);
    };
    r9900->OnNextRecord = [this](TRecord&, bool& mais) {
        ++index_;
        mais = index_ < lista_.size();
    };
    r9001->AddChild(std::move(r9900));
    arquivo_.AddRecord(std::move(r9001));

    auto r9990 = TRecord::Padrao("9990");
    r9990->CreateFieldToCurrency("QTD_LIN_9", 18, 0).CreateFieldToString("Fim", 0);
    r9990->OnNeedData = [this](TRecord& r, bool&) {
        r.Set("REG", "9990");
        r.SetNumero(r.Indice("QTD_LIN_9"), arquivo_.LinhasGravadas() + 2);
    };
    arquivo_.AddRecord(std::move(r9990));

    auto r9999 = TRecord::Padrao("9999");
    r9999->CreateFieldToCurrency("QTD_LIN", 18, 0).CreateFieldToString("Fim", 0);
    r9999->OnNeedData = [this](TRecord& r, bool&) {
        r.Set("REG", "9999");
        r.SetNumero(r.Indice("QTD_LIN"), qtdRegSPED_ + arquivo_.LinhasGravadas() + 1);
    };
    arquivo_.AddRecord(std::move(r9999));
}

void TnControleBloco9::Inicializar() {
    index_ = 0;
    qtdRegSPED_ = 0;
    arquivo_.SetPasta(pastaDestino_);
    arquivo_.SetNomeArquivo("9_TMP");
    arquivo_.SetSeparador('|');
    arquivo_.Abrir();
}

void TnControleBloco9::IncRegistros9(std::string_view registro) {
    for (auto& r : lista_)
        if (SameText(r.RegBlc, registro)) {
            ++r.QtdRegBlc;
            return;
        }
    lista_.push_back({std::string(registro), 1});
}

int64_t TnControleBloco9::Quantidade(std::string_view registro) const {
    for (const auto& r : lista_)
        if (SameText(r.RegBlc, registro))
            return r.QtdRegBlc;
    return 0;
}

bool TnControleBloco9::AntesNa9900(std::string_view a, std::string_view b) {
    auto tardio = [](std::string_view s) { return !s.empty() && (s[0] == '1' || s[0] == '8' || s[0] == '9'); };
    auto letra = [](std::string_view s) { return !s.empty() && s[0] >= 'A' && s[0] <= 'Z'; };
    const int c = CompareText(a, b);
    if ((tardio(a) && letra(b)) || (letra(a) && tardio(b)))
        return c > 0;
    return c < 0;
}

void TnControleBloco9::Executar(int64_t qtdRegSPED) {
    lista_.push_back({"9001", 1});
    lista_.push_back({"9990", 1});
    lista_.push_back({"9999", 1});
    lista_.push_back({"9900", static_cast<int64_t>(lista_.size()) + 1});
    std::stable_sort(lista_.begin(), lista_.end(),
                     [](const TnRegistro9900& a, const TnRegistro9900& b) { return AntesNa9900(a.RegBlc, b.RegBlc); });
    qtdRegSPED_ = qtdRegSPED;
    index_ = 0;
    arquivo_.Executar();
}

void TnControleBloco9::Finalizar(bool manterTemporarios) {
    lista_.clear();
    arquivo_.Fechar();
    if (!manterTemporarios && !pastaDestino_.empty()) {
        std::error_code ec;
        std::filesystem::remove(pastaDestino_ / "9_TMP", ec);
    }
}

} // namespace ks
