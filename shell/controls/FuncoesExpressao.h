#pragma once

namespace ks {

class TClassRegistry;

// Registers the functions that the EFD panels' formulas call by name, each only when the registry does not hold it
// yet (the plug-ins that need them each register them, and the first one wins):
//   MONTHOF(date): the month (1 to 12) of a date dd/mm/yyyy; a text that is no date counts as the empty date and
//     gives 12.
//   OPCAOEFD(company, establishment, date, property): the property of the company's EFD Contribuições option in force
//     at the date (ControleOpcaoEFD::GetPropertyValue); a company without an option gives false or 0.
//   OPCAOLUCROPRESUMIDO(company, start, end): whether the company computes presumed profit at the option in force at
//     the end date.
// A company that is not an integer counts as 0 and a date that is not a date as the empty date. The database ones
// read through the Session's connection.
void RegistrarFuncoesExpressaoEFD(TClassRegistry& r);

} // namespace ks
