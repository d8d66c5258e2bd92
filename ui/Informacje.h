#pragma once
// The about box: the program's name and version, links to its makers when
// the project has an address and a home page of its own, the help button - and a small joke: a double click on the icon sends it
// walking across the box, with a chime at the start, in the middle of the
// way and each time it wraps around.

#include <QString>
#include <functional>

#include "ui/OknoDialogowe.h"

class QGroupBox;
class QLabel;
class QTimer;
class QToolButton;
class TRUrllabel;

class TInfo : public TOknoDialogowe {
public:
    // The walk, in the units of the box's design (the box is 209 wide):
    // the icon rests at 10, moves 1 a tick, and from 220 on jumps to -40.
    static constexpr int PozycjaSpoczynku = 10;
    static constexpr int PozycjaSkoku = 220;
    static constexpr int PozycjaPowrotu = -40;
    static constexpr int PozycjaDzwieku = 90;
    static constexpr int SzerokoscGrupy = 209;
    static constexpr int OdstepZegara = 25;   // ms

    explicit TInfo(QWidget* rodzic);

    void OKClick();
    void Potwierdz() override { OKClick(); }
    void Odrzuc() override { OKClick(); }
    void PomocClick();
    void IkonkaDblClick();
    void EggTimer();

    // The icon's left position in design units.
    int Left() const { return left; }
    bool Animuje() const;

    // Plays the ID_BEEP chime; tests count the calls instead.
    std::function<void()> GrajDzwiek;
    // Opens the help window; set by whoever owns it.
    std::function<void()> OnPomoc;

    QGroupBox* InfoB;
    QLabel* Ikonka;
    QLabel* Nazwa;
    QLabel* Autor;
    TRUrllabel* mail = nullptr;     // null while the project has no address
    TRUrllabel* strona = nullptr;   // null while it has no home page
    QToolButton* OK;
    QToolButton* Pomoc;
    QTimer* Egg;

protected:
    bool eventFilter(QObject* obiekt, QEvent* zdarzenie) override;
    void showEvent(QShowEvent* zdarzenie) override;

private:
    void UstawLeft(int pozycja);
    void DoSpoczynku();

    int left = PozycjaSpoczynku;
};
