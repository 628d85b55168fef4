#pragma once
// The character picker: five sets of characters a keyboard may lack (Latin 1, Latin 2,
// maths and symbols, Greek, Cyrillic) shown as a grid of 32-pixel cells below a band with the set
// list and the code of the character under the mouse. A press on a cell and the release end the
// picker with the pressed cell's character. The set shown last is remembered by the application for
// the next picker, whoever opens it.

#include "platform/framework/Dialog.h"

#include <QList>
#include <QString>

class CSpecialCharDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 262, IDC_SET_LIST = 1027, IDC_CODE_LABEL = 1028 };
    static constexpr int kSetCount = 5;
    // The grid: cells of 32 pixels, 16 to a row, below a band of 32 pixels.
    static constexpr int kCell = 32;
    static constexpr int kColumns = 16;
    static constexpr int kMaxRows = 15;
    static constexpr int kBand = 32;

    explicit CSpecialCharDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;

    // The characters of a set (UTF-16 code points, in grid order); empty outside 0..4.
    static QList<uint> CharacterSet(int index);
    // The set the next picker opens on.
    static int RememberedSet();

    // Chooses the set shown, as the list does.
    void ShowSet(int index);
    int CurrentSet() const { return m_set; }
    // The cell index under a point of the client area, -1 for none (whether or not a character
    // sits there).
    static int CellAt(int x, int y);

    // The font of the grid; the caller may set another one before the picker opens.
    QString m_strFontName = QStringLiteral("Arial Unicode MS");
    // The character chosen, 0 until one is.
    uint m_chosen = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QList<uint> m_table;
    int m_set = 0;
    int m_pressed = -1;
};
