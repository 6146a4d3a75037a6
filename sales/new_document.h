// A new sales document: " Dopisz " with its kind and delivery menus, and
// the header appended, filled with its defaults, before its form opens;
// " Opis " over a stored header.
#pragma once

struct DbField;

// The issuer of a new document: the option's person, else the operator's name.
void wpisz_wystawiajacego(DbField* wys);

// 0: " Dopisz " (Ins, Alt+D); 1: " Opis " of " Modyfikuj " (Alt+M). 0.
int dopisz_lub_modyfikuj_opis(int modify);

// Browse callbacks of the register.
int przygotuj_nowy_dokument();                 // 0 go on, -1 stop adding
int przed_dopisaniem_naglowka(int appended);   // inside the append lock; 0
