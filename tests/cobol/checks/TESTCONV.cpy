      *> The steps the converse stories share (with KIVWIN, KIVPANEL,
      *> KIVFIELD, and KIVCONV or TESTCNVB), copied with REPLACING:
      *> :WINDOW: the window's name, :PANEL: the panel's, :COLUMNS: and
      *> :ROWS: the size of both.
       OPEN-PANEL-WINDOW.
           PERFORM NEW-WINDOW
           PERFORM OPEN-WINDOW.

      *> A program that sets more of the window (a caption) does so
      *> between NEW-WINDOW and OPEN-WINDOW.
       NEW-WINDOW.
           INITIALIZE KIV-WINDOW-BLOCK ALL TO VALUE
           MOVE :WINDOW: TO KIV-WIN-NAME
           MOVE :COLUMNS: TO KIV-WIN-COLUMNS
           MOVE :ROWS: TO KIV-WIN-ROWS.

       OPEN-WINDOW.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-WINDOW-BLOCK
           SET KIV-OPEN-WINDOW TO TRUE
           MOVE "OPEN-WINDOW" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The program sets the rest of the panel, then PERFORMs SET-PANEL.
       NEW-PANEL.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE :COLUMNS: TO KIV-PAN-WIDTH
           MOVE :ROWS: TO KIV-PAN-HEIGHT
           MOVE :PANEL: TO KIV-PAN-NAME.

       SET-PANEL.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> A field of one row whose offset and length are the record's.
       NEW-FIELD.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 10 TO KIV-FLD-HEIGHT-TENTHS
           MOVE 3 TO KIV-FLD-LAYOUT-FLAGS.

       SET-FIELD.
           MOVE SPACES TO WS-LABEL
           STRING "SET-FIELD " KIV-FLD-NAME DELIMITED BY SIZE
               INTO WS-LABEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
           SET KIV-SET-FIELD TO TRUE
           PERFORM CALL-AND-EXPECT-0.

      *> A list three rows high whose items are as wide as its data
      *> item of 30 bytes; its value names what fills it.
       SET-FILLED-LIST.
           MOVE 10 TO KIV-FLD-COLUMN
           MOVE 30 TO KIV-FLD-DATA-LENGTH KIV-FLD-ITEM-WIDTH
                      KIV-FLD-WIDTH
           MOVE 300 TO KIV-FLD-WIDTH-TENTHS
           MOVE 30 TO KIV-FLD-HEIGHT-TENTHS
           MOVE "l" TO KIV-FLD-CONTROL-KIND
           PERFORM SET-FIELD.

      *> The push button OK in the row the program set: a click on it
      *> ends the converse with its key, F2.
       SET-OK-BUTTON.
           MOVE "OK" TO KIV-FLD-NAME
           MOVE 10 TO KIV-FLD-COLUMN KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           MOVE "p" TO KIV-FLD-CONTROL-KIND
           MOVE 316 TO KIV-FLD-BUTTON-KEY
           MOVE 2 TO KIV-FLD-VALUE-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "OK" TO KIV-FLD-TEXTS(1:2)
           PERFORM SET-FIELD.

      *> With the block as the program set it; the panel is :PANEL:.
       CONVERSE-PANEL.
           MOVE :PANEL: TO KIV-CNV-PANEL
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-CONVERSE-BLOCK
           SET KIV-DISPLAY-AND-CONVERSE TO TRUE
           MOVE "DISPLAY-AND-CONVERSE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> WS-WANT is the key through kiv; without a display (dm6local)
      *> every converse ends at once as a time-out.
       EXPECT-KEY.
           IF WS-WHICH NOT = 1
               MOVE -1 TO WS-WANT
           END-IF
           MOVE KIV-CNV-KEY TO WS-GOT
           PERFORM CHECK-VALUE.

       END-SESSION.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.
