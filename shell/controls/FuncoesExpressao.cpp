#include "shell/controls/FuncoesExpressao.h"

#include <fmt/format.h>

#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/DateTime.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/process/Session.h"
#include "shell/registry/TClassRegistry.h"

namespace ks {

namespace {

void Aridade(const char* nome, const VariantArray& args, size_t n) {
    if (args.size() != n)
        throw Exception(fmt::format("{} espera {} argumento(s), recebeu {}", nome, n, args.size()));
}

int64_t Inteiro(const Variant& v) {
    if (v.IsNumeric())
        return v.AsInteger();
    return v.IsNull() ? 0 : StrToIntDef(Trim(v.AsString()), 0);
}

TDateTime Data(const Variant& v) {
    if (v.Type() == VarType::DateTime)
        return v.AsDateTime();
    return v.IsNull() ? TDateTime() : TDateTime::StrToDateDef(Trim(v.AsString()), TDateTime());
}

void Registrar(TClassRegistry& r, const char* nome, TnFuncaoExpressao f) {
    if (!r.EncontrarFuncao(nome))
        r.RegistrarFuncao(nome, std::move(f));
}

} // namespace

void RegistrarFuncoesExpressaoEFD(TClassRegistry& r) {
    Registrar(r, "MONTHOF", [](Session&, const VariantArray& args) {
        Aridade("MONTHOF", args, 1);
        int ano = 0, mes = 0, dia = 0;
        Data(args[0]).DecodeDate(ano, mes, dia);
        return Variant(static_cast<int64_t>(mes));
    });
    Registrar(r, "OPCAOEFD", [](Session& s, const VariantArray& args) {
        Aridade("OPCAOEFD", args, 4);
        ControleOpcaoEFD opcao;
        opcao.Carregar(s.Conexao(), Inteiro(args[0]), Data(args[2]));
        return opcao.GetPropertyValue(args[3].AsString());
    });
    Registrar(r, "OPCAOLUCROPRESUMIDO", [](Session& s, const VariantArray& args) {
        Aridade("OPCAOLUCROPRESUMIDO", args, 3);
        ControleLucro presumido(ControleLucro::Regime::Presumido);
        presumido.Carregar(s.Conexao(), Inteiro(args[0]), Data(args[2]));
        return Variant(presumido.Apura());
    });
}

} // namespace ks
