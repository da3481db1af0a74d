      *> The panel editor's item properties from a COBOL program through
      *> kiv, with the keys of an input script: a field inserted at the
      *> cursor, its name and format typed into the main window, the
      *> panel saved. The library then holds the field with that name,
      *> picture, width and data length.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-PROPERTIES.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVFIELD.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./props.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "PROPS" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR

      *> The saved field, read with the runtime's own calls.
           MOVE "PROPS" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL

           MOVE 1 TO KIV-FLD-ID
           MOVE 40 TO KIV-FLD-TEXTS-SIZE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD of the edited field" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "the typed name" TO WS-LABEL
           MOVE KIV-FLD-NAME TO WS-TEXT-GOT
           MOVE "TOTAL" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "the typed picture" TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:KIV-FLD-TEXT-LENGTH(1)) TO WS-TEXT-GOT
           MOVE "9(5)V99" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "the width it shows" TO WS-LABEL
           MOVE KIV-FLD-WIDTH TO WS-GOT
           MOVE 8 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "the digits it stores" TO WS-LABEL
           MOVE KIV-FLD-DATA-LENGTH TO WS-GOT
           MOVE 7 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor stored the typed properties"
           END-IF
           STOP RUN.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
