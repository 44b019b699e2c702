#pragma once
// Control ids of the class view's window KLASSENTREE in classview.rc, for the script and the
// code. Plain #define lines only: the resource script reads this header too.

#define IDC_CLASS_ADDRESS 3611          // the page's address for the pupils
#define IDC_CLASS_OTHERS_LABEL 3612     // "Weitere Adressen dieses Rechners:"
#define IDC_CLASS_OTHER_ADDRESSES 3613
#define IDC_CLASS_QR_CODE 3614          // owner-drawn: the address as a QR code
#define IDC_CLASS_CLIENTS 3615          // how many browsers watch
#define IDC_CLASS_STOP 3616             // "Beenden"
#define IDC_CLASS_PORT_NOTE 3617        // the port the firewall must let through
#define IDC_CLASS_HELP 3618             // "Hilfe"
