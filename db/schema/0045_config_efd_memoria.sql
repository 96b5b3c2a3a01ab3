-- Installation switch of the EFD Contribuições generation: 1 writes block C through the in-memory module (the whole
-- period of each establishment loaded at once, items read forward with their documents); anything else through the
-- module that reads the items day by day.
ALTER TABLE OPCAOSISTEMA ADD COLUMN GERAREFDMEMORIA SMALLINT;
UPDATE OPCAOSISTEMA SET GERAREFDMEMORIA = 0 WHERE CODIGOOPCAO = 1;
