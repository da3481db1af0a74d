      *> The panel editor's item commands from a COBOL program through
      *> kiv, with the keys of an input script: a menu bar, a text item
      *> and a field inserted at the cursor, the field deleted again, the
      *> panel saved. The library then holds the panel with its menu bar
      *> and the text item, and no field.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-ITEMS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVSTAT.
       COPY KIVFIELD.
       COPY KIVPANEL.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./items.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "ITEMS" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM EXPECT-EXIT

      *> The saved panel, read with the runtime's own calls.
           MOVE "ITEMS" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

           MOVE "ITEMS" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the panel's menu flag" TO WS-LABEL
           MOVE KIV-PAN-MENU-FLAG TO WS-GOT
           MOVE -1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the first letter of its menu's name" TO WS-LABEL
           MOVE KIV-PAN-MENU-NAME(1:1) TO WS-TEXT-GOT
           MOVE "$" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           INITIALIZE KIV-STATIC-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-STATIC-BLOCK
           SET KIV-GET-STATIC-ITEM TO TRUE
           MOVE "GET-STATIC-ITEM at 0, 0" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the inserted text" TO WS-LABEL
           MOVE KIV-STA-TEXT(1:KIV-STA-TEXT-LENGTH) TO WS-TEXT-GOT
           MOVE "Text" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

           MOVE 1 TO KIV-FLD-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-GET-FIELD TO TRUE
           PERFORM CALL-RUNTIME
           MOVE "GET-FIELD of the deleted field" TO WS-LABEL
           MOVE CALL-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor inserted and deleted the items"
           END-IF
           STOP RUN.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
