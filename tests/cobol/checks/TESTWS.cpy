      *> What the test programs' checks use: the count of failures, the
      *> entry and label of the check, and the values compared.
       01  WS-ENTRY                    PIC X(8) VALUE SPACES.
       01  WS-FAILURES                 PIC 9(4) VALUE 0.
       01  WS-LABEL                    PIC X(40).
       01  WS-GOT                      PIC S9(9).
       01  WS-WANT                     PIC S9(9).
       01  WS-SHOW-GOT                 PIC -9(9).
       01  WS-SHOW-WANT                PIC -9(9).
       01  WS-TEXT-GOT                 PIC X(40).
       01  WS-TEXT-WANT                PIC X(40).
