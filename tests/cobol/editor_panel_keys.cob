      *> The panel editor's key-list dialogs from a COBOL program through
      *> kiv, with the keys of an input script: the first exit key marked
      *> as one that leaves without checks, the first cursor key replaced
      *> by F1, the panel saved. GET-PANEL then reads both lists back from
      *> the library.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. EDITOR-PANEL-KEYS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVPANEL.
       COPY KIVEDIT.
       COPY TESTWS.
       01  WS-KEY-BYTES.
           05  WS-KEY                  PIC S9(4) COMP-5.
       01  WS-AT                       PIC 9(5) COMP-5.
       01  WS-WHICH                    PIC 9 VALUE 1.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           MOVE "./keys.pan" TO KIV-EDT-LIBRARY-NAME
           PERFORM CREATE-EDITED-LIBRARY

           MOVE "KEYS" TO KIV-EDT-PANEL-NAME
           SET KIV-EDT-NO-SAVE-QUESTION TO TRUE
           MOVE "RUN-EDITOR" TO WS-LABEL
           PERFORM RUN-THE-EDITOR
           PERFORM EXPECT-EXIT

      *> The saved panel, all its texts read at once.
           MOVE "KEYS" TO KIV-NAME
           PERFORM LOAD-SAVED-PANEL
           MOVE "KEYS" TO KIV-PAN-NAME
           MOVE 2500 TO KIV-PAN-TEXTS-SIZE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

           COMPUTE WS-AT = KIV-PAN-TITLE-LENGTH
               + KIV-PAN-CAPTION-LENGTH + 1
           MOVE KIV-PAN-TEXTS(WS-AT:2) TO WS-KEY-BYTES
           MOVE "the first cursor key" TO WS-LABEL
           MOVE WS-KEY TO WS-GOT
           MOVE 315 TO WS-WANT
           PERFORM CHECK-VALUE
           ADD 2 TO WS-AT
           MOVE KIV-PAN-TEXTS(WS-AT:2) TO WS-KEY-BYTES
           MOVE "the second cursor key" TO WS-LABEL
           MOVE WS-KEY TO WS-GOT
           MOVE 333 TO WS-WANT
           PERFORM CHECK-VALUE

           MOVE "the exit keys' length" TO WS-LABEL
           MOVE KIV-PAN-EXIT-KEYS-LENGTH TO WS-GOT
           MOVE 4 TO WS-WANT
           PERFORM CHECK-VALUE
           COMPUTE WS-AT = KIV-PAN-TITLE-LENGTH
               + KIV-PAN-CAPTION-LENGTH
               + KIV-PAN-CURSOR-KEYS-LENGTH + 1
           MOVE KIV-PAN-TEXTS(WS-AT:2) TO WS-KEY-BYTES
           MOVE "the first exit key" TO WS-LABEL
           MOVE WS-KEY TO WS-GOT
           MOVE -13 TO WS-WANT
           PERFORM CHECK-VALUE
           ADD 2 TO WS-AT
           MOVE KIV-PAN-TEXTS(WS-AT:2) TO WS-KEY-BYTES
           MOVE "the second exit key" TO WS-LABEL
           MOVE WS-KEY TO WS-GOT
           MOVE 27 TO WS-WANT
           PERFORM CHECK-VALUE

           IF WS-FAILURES = 0
               DISPLAY "the editor saved the panel's key lists"
           END-IF
           STOP RUN.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTEDIT.
