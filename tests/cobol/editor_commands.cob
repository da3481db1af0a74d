      *> The panel commands of the editor from a COBOL program through
      *> kiv, with the keys of an input script: a panel made and saved,
      *> a new panel started, the saved one opened again from the open
      *> list and tried in a window of its own; in a second editing it
      *> is opened from the list and deleted, and the library no longer
      *> holds it.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-COMMANDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./shop.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

      *> Made, saved as ITEMS, a new panel, ITEMS opened, tried, left.
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM EXPECT-EXIT
           PERFORM LOAD-ITEMS
           MOVE "LOAD-PANEL of the saved panel" TO WS-LABEL
           MOVE 0 TO WS-WANT
           PERFORM CHECK-VALUE

      *> On a new panel, ITEMS opened from the list and deleted: the
      *> library no longer holds it (a new panel would delete nothing).
           INITIALIZE KIV-EDITOR-BLOCK ALL TO VALUE
           MOVE "./shop.pan" TO KIV-EDT-LIBRARY-NAME
           MOVE "RUN-EDITOR on a new panel" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM LOAD-ITEMS
           MOVE "LOAD-PANEL of the deleted panel" TO WS-LABEL
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor saved, opened, tried and deleted"
           END-IF
           STOP RUN.

       LOAD-ITEMS.
           PERFORM OPEN-EDITED-LIBRARY
           MOVE "ITEMS" TO KIV-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           SET KIV-LOAD-PANEL TO TRUE
           PERFORM CALL-RUNTIME
           MOVE CALL-RESULT TO WS-GOT
      *> The window LOAD-PANEL made goes, and the library.
           IF WS-GOT = 0
               SET KIV-CLOSE-WINDOW TO TRUE
               PERFORM CALL-RUNTIME
           END-IF
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-LIBRARY-BLOCK
           SET KIV-CLOSE-LIBRARY TO TRUE
           PERFORM CALL-RUNTIME.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
