      *> Starts the panel editor on the panel library named on the
      *> command line (created when it does not exist yet), with the
      *> panel named second, if any:
      *>     KIVDIR=/usr/share/kivpanels ./edit_library orders.pan ORDERS
      *> The editor's own panels come from kiv.pan, which the runtime
      *> finds along KIVDIR. When the editor ends, the program says how.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDIT-LIBRARY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVEDIT.
       01  WS-COMMAND-LINE             PIC X(300).
       01  WS-LIBRARY                  PIC X(260).
       01  WS-PANEL                    PIC X(8).
       01  WS-SHOW                     PIC -9(4).
       PROCEDURE DIVISION.
           ACCEPT WS-COMMAND-LINE FROM COMMAND-LINE
           UNSTRING WS-COMMAND-LINE DELIMITED BY ALL SPACES
               INTO WS-LIBRARY WS-PANEL
           IF WS-LIBRARY = SPACES
               DISPLAY "usage: edit_library LIBRARY.pan [PANEL]"
               STOP RUN
           END-IF
      *> A new library is made here, so that the editor opens it without
      *> asking whether to create it.
           MOVE WS-LIBRARY TO KIV-LIB-FILE-NAME
           SET KIV-LIB-READ-WRITE TO TRUE
           SET KIV-OPEN-LIBRARY TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
           IF KIV-LIB-RESULT = 1
               SET KIV-CREATE-LIBRARY TO TRUE
               CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
           END-IF
           SET KIV-CLOSE-LIBRARY TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
           MOVE WS-LIBRARY TO KIV-EDT-LIBRARY-NAME
           MOVE WS-PANEL TO KIV-EDT-PANEL-NAME
           SET KIV-RUN-EDITOR TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-EDITOR-BLOCK
           IF KIV-EDT-RESULT NOT = 0
               DISPLAY "the editor could not start: is kiv.pan along "
                   "KIVDIR?"
               STOP RUN
           END-IF
           MOVE KIV-EDT-MENU-ID TO WS-SHOW
           DISPLAY "the editor ended with menu command" WS-SHOW
           STOP RUN.
