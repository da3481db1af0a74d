      *> The panel editor started from a COBOL program through kiv, on a
      *> new library, with the keys of an input script: the work area is
      *> left for the main window, a text item inserted from the menu,
      *> the panel saved and the editor left. The library then holds the
      *> panel with that text item. A second editing reports Save back
      *> through the caller's menu-id list without saving, and the next
      *> call resumes it without a second start-up until Exit.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-SESSION.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVSTAT.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./orders.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

      *> Esc, Alt+T (insert a text item), Ctrl+S, Ctrl+Q.
           MOVE "ORDERS" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           MOVE "the event that ended the editing" TO WS-LABEL
           MOVE KIV-EDT-EVENT TO WS-GOT
           MOVE -6 TO WS-WANT
           PERFORM CHECK-VALUE
           PERFORM EXPECT-EXIT

      *> The saved panel, read with the runtime's own calls.
           MOVE "ORDERS" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL
           INITIALIZE KIV-STATIC-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-STATIC-BLOCK
           SET KIV-GET-STATIC-ITEM TO TRUE
           MOVE "GET-STATIC-ITEM at 0, 0" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the inserted text" TO WS-LABEL
           MOVE KIV-STA-TEXT(1:KIV-STA-TEXT-LENGTH) TO WS-TEXT-GOT
           MOVE "Text" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           SET KIV-CLOSE-LIBRARY TO TRUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-NAME-BLOCK
           PERFORM CALL-RUNTIME

      *> The saved panel again, with Save listed: the call comes back on
      *> Ctrl+S with the editor still active and the text item under the
      *> cursor; the next call resumes it and Ctrl+Q ends it. Then a
      *> new panel is named INVOICE when it is saved.
           INITIALIZE KIV-EDITOR-BLOCK ALL TO VALUE
           MOVE 26 TO KIV-EDT-MENU-IDS(1)
           MOVE "./orders.pan" TO KIV-EDT-LIBRARY-NAME
           MOVE "ORDERS" TO KIV-EDT-PANEL-NAME
           MOVE "RUN-EDITOR with Save listed" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           MOVE "the early return's event" TO WS-LABEL
           MOVE KIV-EDT-EVENT TO WS-GOT
           MOVE -6 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the early return's menu id" TO WS-LABEL
           MOVE KIV-EDT-MENU-ID TO WS-GOT
           MOVE 26 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the item at the cursor: the text item" TO WS-LABEL
           MOVE KIV-EDT-ITEM TO WS-GOT
           MOVE -1 TO WS-WANT
           PERFORM CHECK-VALUE

           MOVE 0 TO KIV-EDT-EVENT KIV-EDT-MENU-ID
           MOVE 0 TO KIV-EDT-MENU-IDS(1)
           MOVE "RUN-EDITOR resumed" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           MOVE "the resumed editing's end" TO WS-LABEL
           MOVE KIV-EDT-MENU-ID TO WS-GOT
           MOVE 28 TO WS-WANT
           PERFORM CHECK-VALUE

      *> A new panel, named when it is saved: the name dialog takes it.
           INITIALIZE KIV-EDITOR-BLOCK ALL TO VALUE
           MOVE "./orders.pan" TO KIV-EDT-LIBRARY-NAME
           MOVE "RUN-EDITOR on a new panel" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
      *> The panel named on saving.
           MOVE "INVOICE" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

           IF WS-FAILURES = 0
               DISPLAY "the editor saved the panel and resumed"
           END-IF
           STOP RUN.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
